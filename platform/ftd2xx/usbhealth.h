#ifndef PLATFORM_FTD2XX_USBHEALTH_H
#define PLATFORM_FTD2XX_USBHEALTH_H

// What went wrong below the driver that the user should hear of: readings lost in the chips or
// in the receive queues, and chips the user may not open. The program binds hxrusb_health at run
// time from the USB layer's library beside the driver library, so that it needs neither this
// layer nor a new export of the driver; this header gives it the record.

#include <cstdint>

extern "C" {

struct HxrUsbHealth
{
    // Packets whose line status flagged an error, on every device opened since the start.
    uint64_t overruns;
    uint64_t parityErrors;
    uint64_t framingErrors;
    uint64_t breaks;
    // Received bytes dropped because a receive queue was full (its reader had stopped reading).
    uint64_t droppedBytes;
    // Chips with the module's USB numbers that the latest bus listing could not open for lack
    // of rights on their device nodes.
    uint32_t refusedChips;
};

// Fills `health`; callable from any thread.
void hxrusb_health(HxrUsbHealth *health);
using HxrUsbHealthQuery = void (*)(HxrUsbHealth *health);
}

namespace platform::ftd2xx {

struct LineErrorCounts;

void addLineErrors(const LineErrorCounts &errors);
void addDroppedBytes(uint64_t count);
void setRefusedChips(uint32_t count);

} // namespace platform::ftd2xx

#endif
