#ifndef PLATFORM_FTD2XX_USBLINK_H
#define PLATFORM_FTD2XX_USBLINK_H

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/ftd2xx/ftd2xx.h"

namespace platform::ftd2xx {

struct LineErrorCounts;

// Where a link hands what its read transfers bring, on the thread that handles its events.
class ReceiveSink
{
public:
    virtual ~ReceiveSink() = default;
    // Data bytes of one completed transfer (status bytes stripped) and the line errors its
    // packets flagged; called in the order the chip sent them.
    virtual void received(const uint8_t *bytes, size_t count, const LineErrorCounts &errors) = 0;
    // The chip is gone (unplugged, or failed twice in a row): no transfer is submitted again.
    virtual void lost() = 0;
};

// The calls a USB device handle makes on its chip, answered with D2XX status codes. The program
// talks to a real chip through libftdi and libusb (UsbFtdiLink); tests put a scripted chip here.
//
// Two sides. The calls (set-up, write, purge) come from one caller at a time: UsbDevice takes
// turns between its callers. The receiving side keeps read transfers in flight on its own from
// startReceiving until cancelReceiving, and completes them in handleEvents, which the device's
// pump thread runs all the time, alongside the callers' calls.
class UsbLink
{
public:
    virtual ~UsbLink() = default;
    virtual FT_STATUS setBaudRate(uint32_t baudRate) = 0;
    virtual FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits,
                                             uint8_t parity) = 0;
    virtual FT_STATUS setFlowControl(uint16_t flowControl, uint8_t xon, uint8_t xoff) = 0;
    virtual FT_STATUS setLatencyTimer(uint8_t milliseconds) = 0;
    virtual FT_STATUS write(const uint8_t *buffer, uint32_t length, uint32_t &written) = 0;
    // Empties the chip's receive (FT_PURGE_RX) and/or transmit (FT_PURGE_TX) buffers.
    virtual FT_STATUS purge(uint32_t mask) = 0;

    // Submits the read transfers that are not in flight; from then on each is submitted again as
    // it completes. FT_IO_ERROR when the chip is gone.
    virtual FT_STATUS startReceiving(ReceiveSink &sink) = 0;
    // Asks every transfer in flight to end, from any thread; what they bring from now on is
    // dropped and none is submitted again.
    virtual void cancelReceiving() = 0;
    // True while a transfer is in flight; once false, no more calls of the sink are under way.
    virtual bool receiving() const = 0;
    // Completes the transfers that have ended, waiting at most `wait` for one to end.
    virtual void handleEvents(std::chrono::milliseconds wait) = 0;
    // Makes a handleEvents that is waiting return soon.
    virtual void interruptEvents() = 0;
};

} // namespace platform::ftd2xx

#endif
