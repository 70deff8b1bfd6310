/*
 * Sums line-error counts and strips the status bytes from each packet of a bulk IN transfer, in
 * place.
 */
#include "platform/ftd2xx/usbpackets.h"

#include <algorithm>
#include <cstring>

namespace platform::ftd2xx {

LineErrorCounts &LineErrorCounts::operator+=(const LineErrorCounts &other)
{
    overruns += other.overruns;
    parityErrors += other.parityErrors;
    framingErrors += other.framingErrors;
    breaks += other.breaks;
    return *this;
}

namespace {

void countLineStatus(uint8_t status, LineErrorCounts &errors)
{
    errors.overruns += (status & LineOverrun) ? 1 : 0;
    errors.parityErrors += (status & LineParityError) ? 1 : 0;
    errors.framingErrors += (status & LineFramingError) ? 1 : 0;
    errors.breaks += (status & LineBreak) ? 1 : 0;
}

} // namespace

size_t stripPacketStatus(uint8_t *transfer, size_t length, size_t packetSize,
                         LineErrorCounts &errors)
{
    // A packet size of 2 or less leaves no room for data, and at 0 the loop would never advance,
    // so nothing is kept.
    if (packetSize <= PacketStatusBytes)
        return 0;
    size_t kept = 0;
    for (size_t at = 0; at < length; at += packetSize) {
        const size_t packet = std::min(packetSize, length - at);
        // Only a trailing fragment can be this short. For example, length 129 with packetSize 64
        // gives pieces of 64, 64 and 1, so 62 + 62 = 124 bytes are kept.
        if (packet < PacketStatusBytes)
            break;
        // Byte 1 of each packet is the line status; the modem status at byte 0 is not read.
        countLineStatus(transfer[at + 1], errors);
        const size_t data = packet - PacketStatusBytes;
        // The data only ever moves towards the front: memmove, as the ranges may overlap.
        std::memmove(transfer + kept, transfer + at + PacketStatusBytes, data);
        kept += data;
    }
    return kept;
}

} // namespace platform::ftd2xx
