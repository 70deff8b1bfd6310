#ifndef PLATFORM_FTD2XX_USBPACKETS_H
#define PLATFORM_FTD2XX_USBPACKETS_H

#include <cstddef>
#include <cstdint>

namespace platform::ftd2xx {

// Receive errors the chip flags in the line-status byte of its packets, counted by packet: a
// packet that shows a flag counts once for it, whatever number of bytes it spoilt.
struct LineErrorCounts
{
    uint64_t overruns = 0;      // its receive buffer was full: bytes were dropped inside the chip
    uint64_t parityErrors = 0;
    uint64_t framingErrors = 0;
    uint64_t breaks = 0;

    uint64_t total() const { return overruns + parityErrors + framingErrors + breaks; }
    LineErrorCounts &operator+=(const LineErrorCounts &other);
    friend bool operator==(const LineErrorCounts &, const LineErrorCounts &) = default;
};

// Every bulk IN packet of the chip starts with two status bytes: modem status, then line status.
constexpr size_t PacketStatusBytes = 2;
constexpr uint8_t LineOverrun = 0x02;
constexpr uint8_t LineParityError = 0x04;
constexpr uint8_t LineFramingError = 0x08;
constexpr uint8_t LineBreak = 0x10;

// Moves the data bytes of a bulk IN transfer (packets of `packetSize` bytes, the last one possibly
// short) to the front of `transfer`, counts the line-status flags of its packets into `errors`
// and answers the number of data bytes. A packet too short to hold its status has no data.
size_t stripPacketStatus(uint8_t *transfer, size_t length, size_t packetSize,
                         LineErrorCounts &errors);

} // namespace platform::ftd2xx

#endif
