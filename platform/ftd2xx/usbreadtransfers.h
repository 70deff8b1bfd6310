#ifndef PLATFORM_FTD2XX_USBREADTRANSFERS_H
#define PLATFORM_FTD2XX_USBREADTRANSFERS_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <libusb.h>

#include "platform/ftd2xx/ftd2xx.h"

namespace platform::ftd2xx {

class ReceiveSink;

// What becomes of a read transfer that has ended with `status`; `repeated` when the device had
// failed before without a transfer completing since. A stall is cleared and an I/O error or an
// overflow tried again, once; a repeated failure, or an unplug, loses the device.
enum class AfterTransfer { Resubmit, ClearHaltAndResubmit, Retire, DeviceLost };
AfterTransfer afterTransfer(libusb_transfer_status status, bool repeated);

// The bulk IN side of a chip: several asynchronous transfers kept in flight on a libusb handle,
// as a kernel serial driver keeps its read URBs, so that the chip always has a read pending
// while the handling thread is busy elsewhere (each transfer ends every latency period of the
// chip, so their number is how long that thread may be away before the chip must buffer).
// Completed transfers are handed to the sink without their status bytes and submitted again
// from their callbacks. The callbacks run on whichever thread handles the context's events:
// the pump's, or a caller's that waits for a synchronous transfer of its own.
class UsbReadTransfers
{
public:
    // At the 1 ms latency the driver sets, the handling thread may be away 128 ms (and the
    // chip's 256 bytes more) before a byte is lost; more would make every purge cancel more.
    static constexpr int DefaultTransfers = 128;
    static constexpr int PacketsPerTransfer = 4;

    UsbReadTransfers(libusb_context *context, libusb_device_handle *handle, uint8_t endpoint,
                     size_t packetSize, int transfers = DefaultTransfers);
    // Cancels what is still in flight and waits for it to end before freeing anything.
    ~UsbReadTransfers();
    UsbReadTransfers(const UsbReadTransfers &) = delete;
    UsbReadTransfers &operator=(const UsbReadTransfers &) = delete;

    FT_STATUS start(ReceiveSink &sink);
    void cancel();
    bool inFlight() const;
    void handleEvents(std::chrono::milliseconds wait);
    void interrupt();
    // Bytes a transfer asks for, status bytes included.
    size_t transferSize() const { return transferSize_; }

private:
    struct Slot
    {
        UsbReadTransfers *owner = nullptr;
        libusb_transfer *transfer = nullptr;
        std::vector<uint8_t> buffer;
        unsigned episode = 0; // the failure episode it was last submitted in
        bool submitted = false;
    };

    static void LIBUSB_CALL completed(libusb_transfer *transfer);
    void onCompleted(Slot &slot);
    bool repeatsAFailureLocked(const Slot &slot, libusb_transfer_status status);
    void deliver(Slot &slot, int length);
    // Submits the slot while receiving; false when it cannot be (the device is gone).
    bool submitLocked(Slot &slot);
    void endLocked(Slot &slot);
    void loseDevice();

    libusb_context *const context_;
    libusb_device_handle *const handle_;
    const uint8_t endpoint_;
    const size_t packetSize_;
    const size_t transferSize_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Slot>> slots_;
    ReceiveSink *sink_ = nullptr;
    bool running_ = false;
    bool lost_ = false;
    int inFlight_ = 0;
    // A failure starts an episode; the transfers that were in flight then (a halted endpoint
    // fails them all at once) belong to it. One that was submitted after it and fails before any
    // transfer has completed repeats it.
    unsigned episode_ = 0;
    bool completedInEpisode_ = true;
};

} // namespace platform::ftd2xx

#endif
