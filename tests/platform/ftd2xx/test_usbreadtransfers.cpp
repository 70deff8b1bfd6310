#include "platform/ftd2xx/usbreadtransfers.h"

#include <gmock/gmock.h>

namespace {

using platform::ftd2xx::AfterTransfer;
using platform::ftd2xx::afterTransfer;

// One transient failure is survived, a second in a row is not; an unplug never is.
TEST(AfterTransfer, ClearsAStallRetriesAnErrorOnceAndGivesUpOnUnplug)
{
    struct Case
    {
        libusb_transfer_status status;
        int failuresInARow;
        AfterTransfer expected;
    };
    const Case cases[] = {
        {LIBUSB_TRANSFER_COMPLETED, 0, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_COMPLETED, 1, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_TIMED_OUT, 0, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_CANCELLED, 0, AfterTransfer::Retire},
        {LIBUSB_TRANSFER_STALL, 0, AfterTransfer::ClearHaltAndResubmit},
        {LIBUSB_TRANSFER_STALL, 1, AfterTransfer::DeviceLost},
        {LIBUSB_TRANSFER_ERROR, 0, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_ERROR, 1, AfterTransfer::DeviceLost},
        {LIBUSB_TRANSFER_OVERFLOW, 0, AfterTransfer::Resubmit},
        {LIBUSB_TRANSFER_OVERFLOW, 1, AfterTransfer::DeviceLost},
        {LIBUSB_TRANSFER_NO_DEVICE, 0, AfterTransfer::DeviceLost},
    };
    for (const Case &c : cases)
        EXPECT_EQ(afterTransfer(c.status, c.failuresInARow), c.expected)
            << "status " << c.status << " after " << c.failuresInARow;
}

} // namespace
