/*
 * Keeps a pool of bulk IN transfers on a libusb handle and resubmits each from its own completion
 * callback. For every completion it hands the data to the ReceiveSink and decides from the status
 * whether to resubmit, clear a halt, retire the transfer or declare the device lost. start submits
 * every idle slot, cancel asks libusb to end those in flight, and handleEvents runs libusb's event
 * loop, in which completed calls onCompleted. mutex_ guards the sink, the running and lost flags,
 * each slot's submitted flag, the in-flight count and the failure episode; the sink is always
 * called with the lock released.
 */
#include "platform/ftd2xx/usbreadtransfers.h"

#include <sys/time.h>

#include "platform/ftd2xx/usblink.h"
#include "platform/ftd2xx/usbpackets.h"

namespace platform::ftd2xx {

namespace {

// Closing waits this long for cancelled transfers to end; libusb ends every one of them, even
// on a gone device, so this only bounds a broken system.
constexpr auto CancelDeadline = std::chrono::seconds(2);

timeval timevalOf(std::chrono::milliseconds wait)
{
    // For example, 1500 ms becomes 1 s and 500000 µs.
    const auto count = wait.count();
    return timeval{static_cast<time_t>(count / 1000), static_cast<suseconds_t>(count % 1000 * 1000)};
}

} // namespace

AfterTransfer afterTransfer(libusb_transfer_status status, bool repeated)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
    case LIBUSB_TRANSFER_TIMED_OUT: // none is set; a chip that kept quiet is still there
        return AfterTransfer::Resubmit;
    case LIBUSB_TRANSFER_CANCELLED:
        return AfterTransfer::Retire;
    case LIBUSB_TRANSFER_STALL:
        return repeated ? AfterTransfer::DeviceLost : AfterTransfer::ClearHaltAndResubmit;
    case LIBUSB_TRANSFER_ERROR:
    case LIBUSB_TRANSFER_OVERFLOW:
        return repeated ? AfterTransfer::DeviceLost : AfterTransfer::Resubmit;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return AfterTransfer::DeviceLost;
    }
    // A status outside the enumeration is treated as a lost device.
    return AfterTransfer::DeviceLost;
}

UsbReadTransfers::UsbReadTransfers(libusb_context *context, libusb_device_handle *handle,
                                   uint8_t endpoint, size_t packetSize, int transfers)
    : context_(context), handle_(handle), endpoint_(endpoint), packetSize_(packetSize),
      transferSize_(packetSize * PacketsPerTransfer)
{
    // Each slot is its transfer's user data, and its owner pointer leads the static callback back
    // to this object.
    for (int i = 0; i < transfers; ++i) {
        auto slot = std::make_unique<Slot>();
        slot->owner = this;
        slot->transfer = libusb_alloc_transfer(0);
        if (!slot->transfer)
            break; // fewer transfers, as memory allows
        // Sized to PacketsPerTransfer packets; for example, 64-byte packets give 256-byte
        // transfers.
        slot->buffer.resize(transferSize_);
        // A timeout of 0 means the transfer ends only with data, an error or a cancel.
        libusb_fill_bulk_transfer(slot->transfer, handle_, endpoint_, slot->buffer.data(),
                                  static_cast<int>(slot->buffer.size()), &completed, slot.get(),
                                  0);
        slots_.push_back(std::move(slot));
    }
}

UsbReadTransfers::~UsbReadTransfers()
{
    cancel();
    const auto deadline = std::chrono::steady_clock::now() + CancelDeadline;
    // Events are handled here so that the cancelled transfers' callbacks run and clear their
    // submitted flags; the loop gives up at CancelDeadline even if some transfers remain.
    while (inFlight() && std::chrono::steady_clock::now() < deadline)
        handleEvents(std::chrono::milliseconds(10));
    for (auto &slot : slots_) {
        // A slot still submitted keeps both its transfer and its Slot, because the transfer's
        // buffer and user data point into that Slot.
        if (slot->submitted) {
            // Still owned by libusb: freeing it would let libusb write into freed memory.
            (void)slot.release();
            continue;
        }
        libusb_free_transfer(slot->transfer);
    }
}

FT_STATUS UsbReadTransfers::start(ReceiveSink &sink)
{
    {
        std::lock_guard lock(mutex_);
        // A lost device stays lost: start refuses it for the life of this object.
        if (lost_)
            return FT_IO_ERROR;
        if (slots_.empty())
            return FT_INSUFFICIENT_RESOURCES;
        sink_ = &sink;
        running_ = true;
        // Slots already in flight are left alone, so a start after a cancel whose transfers have
        // not yet ended submits only the idle ones.
        for (auto &slot : slots_) {
            if (!slot->submitted && !submitLocked(*slot)) {
                lost_ = true;
                running_ = false;
                break;
            }
        }
        if (!lost_)
            return FT_OK;
    }
    // The sink is told after the lock is released, so a sink that calls back into this object does
    // not block on the non-recursive mutex_.
    sink.lost();
    return FT_IO_ERROR;
}

void UsbReadTransfers::cancel()
{
    std::vector<libusb_transfer *> flying;
    {
        std::lock_guard lock(mutex_);
        // running_ is cleared first, so any completion from now on is retired rather than
        // resubmitted, even one that ends before its cancel call is made.
        running_ = false;
        for (const auto &slot : slots_)
            if (slot->submitted)
                flying.push_back(slot->transfer);
    }
    // A transfer that ends meanwhile answers "not found"; it is not submitted again either way.
    for (libusb_transfer *transfer : flying)
        libusb_cancel_transfer(transfer);
}

bool UsbReadTransfers::inFlight() const
{
    std::lock_guard lock(mutex_);
    return inFlight_ > 0;
}

void UsbReadTransfers::handleEvents(std::chrono::milliseconds wait)
{
    timeval timeout = timevalOf(wait);
    // With a null completion flag, the call returns after handling whatever events arrive, or when
    // the timeout passes.
    libusb_handle_events_timeout_completed(context_, &timeout, nullptr);
}

void UsbReadTransfers::interrupt()
{
    libusb_interrupt_event_handler(context_);
}

void LIBUSB_CALL UsbReadTransfers::completed(libusb_transfer *transfer)
{
    auto *slot = static_cast<Slot *>(transfer->user_data);
    slot->owner->onCompleted(*slot);
}

void UsbReadTransfers::onCompleted(Slot &slot)
{
    libusb_transfer *transfer = slot.transfer;
    // What came before a failure counts; nothing counts once receiving was cancelled.
    if (transfer->status != LIBUSB_TRANSFER_CANCELLED && transfer->actual_length > 0)
        deliver(slot, transfer->actual_length);
    AfterTransfer next;
    {
        std::lock_guard lock(mutex_);
        // For example, an I/O error on a slot submitted in the current episode, with nothing
        // completed since that episode began, gives repeated as true and so DeviceLost.
        next = afterTransfer(transfer->status, repeatsAFailureLocked(slot, transfer->status));
    }
    // Clearing the halt is a synchronous call made without the lock. Only a vanished device
    // changes the outcome; any other failure of the clear still resubmits.
    if (next == AfterTransfer::ClearHaltAndResubmit &&
        libusb_clear_halt(handle_, endpoint_) == LIBUSB_ERROR_NO_DEVICE)
        next = AfterTransfer::DeviceLost;
    bool lostNow = false;
    {
        std::lock_guard lock(mutex_);
        if (next == AfterTransfer::DeviceLost && !lost_) {
            lost_ = true;
            running_ = false;
            lostNow = true;
        }
        if (!lostNow && next != AfterTransfer::Retire && next != AfterTransfer::DeviceLost &&
            running_) {
            // A successful resubmit keeps the slot submitted and inFlight_ unchanged, so returning
            // here skips ending the transfer.
            if (submitLocked(slot))
                return;
            if (!lost_) {
                lost_ = true;
                running_ = false;
                lostNow = true;
            }
        }
    }
    // Told before the transfer counts as ended: whoever waits for the last one to end finds
    // the device marked lost.
    if (lostNow)
        loseDevice();
    // Only now is the slot counted out, after the sink has heard of the loss.
    std::lock_guard lock(mutex_);
    if (slot.submitted)
        endLocked(slot);
}

void UsbReadTransfers::deliver(Slot &slot, int length)
{
    ReceiveSink *sink = nullptr;
    {
        std::lock_guard lock(mutex_);
        // After cancel, nothing is handed over even if the transfer carried data.
        if (!running_)
            return;
        sink = sink_;
    }
    LineErrorCounts errors;
    const size_t bytes =
        stripPacketStatus(slot.buffer.data(), static_cast<size_t>(length), packetSize_, errors);
    // A transfer of status bytes only, with a clear line status, makes no call; for example, a
    // single 2-byte packet with no flags.
    if (sink && (bytes > 0 || errors.total() > 0))
        sink->received(slot.buffer.data(), bytes, errors);
}

bool UsbReadTransfers::repeatsAFailureLocked(const Slot &slot, libusb_transfer_status status)
{
    // Example: after a completion, completedInEpisode_ is true. A stall on a slot from the current
    // episode then starts a new episode and is not a repeat. If that resubmitted slot fails again
    // before anything completes, it counts as a repeat.
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
    case LIBUSB_TRANSFER_TIMED_OUT:
        completedInEpisode_ = true;
        return false;
    case LIBUSB_TRANSFER_STALL:
    case LIBUSB_TRANSFER_ERROR:
    case LIBUSB_TRANSFER_OVERFLOW:
        break;
    default:
        return false;
    }
    if (slot.episode != episode_)
        return false; // in flight when the episode began
    if (!completedInEpisode_)
        return true;
    ++episode_;
    completedInEpisode_ = false;
    return false;
}

bool UsbReadTransfers::submitLocked(Slot &slot)
{
    // The episode is recorded before submitting, so a later failure of this transfer is judged
    // against the episode it ran in.
    slot.episode = episode_;
    if (libusb_submit_transfer(slot.transfer) != LIBUSB_SUCCESS) {
        // A slot that was in flight and cannot be resubmitted is counted out here.
        if (slot.submitted)
            endLocked(slot);
        return false;
    }
    // A resubmit from a callback finds submitted already true, so inFlight_ counts each slot only
    // once.
    if (!slot.submitted) {
        slot.submitted = true;
        ++inFlight_;
    }
    return true;
}

void UsbReadTransfers::endLocked(Slot &slot)
{
    slot.submitted = false;
    --inFlight_;
}

void UsbReadTransfers::loseDevice()
{
    ReceiveSink *sink = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The sink pointer is read under the lock and called outside it.
        sink = sink_;
    }
    if (sink)
        sink->lost();
}

} // namespace platform::ftd2xx
