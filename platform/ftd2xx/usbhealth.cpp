/*
 * Keeps process-wide counters of line errors, dropped receive bytes and refused chips; the USB
 * code adds to them and hxrusb_health copies them out. Each counter is a separate atomic, so a
 * copy is not one snapshot: its fields can come from different moments.
 */
#include "platform/ftd2xx/usbhealth.h"

#include <atomic>

#include "platform/ftd2xx/usbpackets.h"

namespace platform::ftd2xx {

namespace {

std::atomic<uint64_t> overruns{0};
std::atomic<uint64_t> parityErrors{0};
std::atomic<uint64_t> framingErrors{0};
std::atomic<uint64_t> breaks{0};
std::atomic<uint64_t> droppedBytes{0};
std::atomic<uint32_t> refusedChips{0};

} // namespace

void addLineErrors(const LineErrorCounts &errors)
{
    overruns += errors.overruns;
    parityErrors += errors.parityErrors;
    framingErrors += errors.framingErrors;
    breaks += errors.breaks;
}

void addDroppedBytes(uint64_t count)
{
    droppedBytes += count;
}

void setRefusedChips(uint32_t count)
{
    // Stored, not added: each bus listing replaces the previous count.
    refusedChips = count;
}

} // namespace platform::ftd2xx

void hxrusb_health(HxrUsbHealth *health)
{
    if (!health)
        return;
    namespace usb = platform::ftd2xx;
    health->overruns = usb::overruns;
    health->parityErrors = usb::parityErrors;
    health->framingErrors = usb::framingErrors;
    health->breaks = usb::breaks;
    health->droppedBytes = usb::droppedBytes;
    // The record is filled field by field from atomic loads.
    health->refusedChips = usb::refusedChips;
}
