/*
 * Checks afterTransfer, which decides what to do with a finished libusb read transfer from its
 * status and whether that status came again. Completed transfers are resubmitted either way, and a
 * first timeout is resubmitted too. A cancel retires the transfer, and a first stall clears the
 * halt before resubmitting. A first error or overflow is retried, while a repeated stall, error or
 * overflow, or any no-device status, means the device is lost.
 */
#include "platform/ftd2xx/usbreadtransfers.h"

#include <gmock/gmock.h>

namespace {

using platform::ftd2xx::AfterTransfer;
using platform::ftd2xx::afterTransfer;

// One transient failure is survived, a repeated one is not; an unplug never is.
TEST(AfterTransfer, ClearsAStallRetriesAnErrorOnceAndGivesUpOnUnplug)
{
    struct Case
    {
        libusb_transfer_status status;
        // The second argument to afterTransfer; for a completed transfer it changes nothing.
        bool repeated;
        AfterTransfer expected;
    };
    const Case cases[] = {
        {LIBUSB_TRANSFER_COMPLETED, false, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_COMPLETED, true, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_TIMED_OUT, false, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_CANCELLED, false, AfterTransfer::Retire},
        {LIBUSB_TRANSFER_STALL, false, AfterTransfer::ClearHaltAndResubmit},
        {LIBUSB_TRANSFER_STALL, true, AfterTransfer::DeviceLost},
        {LIBUSB_TRANSFER_ERROR, false, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_ERROR, true, AfterTransfer::DeviceLost},
        {LIBUSB_TRANSFER_OVERFLOW, false, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_OVERFLOW, true, AfterTransfer::DeviceLost},
        {LIBUSB_TRANSFER_NO_DEVICE, false, AfterTransfer::DeviceLost},
    };
    // The status number and the repeated flag are streamed so a failure names its case.
    for (const Case &c : cases)
        EXPECT_EQ(afterTransfer(c.status, c.repeated), c.expected)
            << "status " << c.status << (c.repeated ? " repeated" : "");
}

} // namespace
