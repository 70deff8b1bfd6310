/*
 * Runs an open USB serial chip behind the D2XX-style Device calls. The constructor starts the
 * link's reads, then a named pump thread that completes them; the link reports back through
 * received and lost, which fill the receive queue, count line errors and dropped bytes, and call
 * the receive notice. Settings, write and purge reach the link one caller at a time through
 * callLink and return FT_IO_ERROR once lost_ is set; read and queueStatus only use the queue. The
 * destructor sets stopping_, wakes the pump from both of its waits and joins it.
 */
#include "platform/ftd2xx/usbdevice.h"

#include <algorithm>
#include <limits>

#include <pthread.h>

#include "platform/ftd2xx/usbhealth.h"

namespace platform::ftd2xx {

namespace {

constexpr auto CancelPoll = std::chrono::microseconds(200);

} // namespace

UsbDevice::UsbDevice(std::unique_ptr<UsbLink> link, size_t queueCapacity)
    : link_(std::move(link)), queue_(queueCapacity)
{
    // Reads start before the pump, so its first pass finds them in flight instead of waiting up to
    // EventWait.
    link_->startReceiving(*this);
    pump_ = std::thread(&UsbDevice::pump, this);
    pthread_setname_np(pump_.native_handle(), PumpThreadName);
}

UsbDevice::~UsbDevice()
{
    {
        std::lock_guard lock(pumpMutex_);
        // Set under pumpMutex_, so a pump between its check and its wait cannot miss the notify
        // below.
        stopping_ = true;
    }
    pumpWake_.notify_all();
    // Cuts short a pump blocked in handleEvents.
    link_->interruptEvents();
    if (pump_.joinable())
        pump_.join();
}

// While reads are in flight the pump completes them; otherwise (a purge under way, or a lost
// chip) it sleeps until woken. On its way out it cancels them and completes the cancellations.
void UsbDevice::pump()
{
    for (;;) {
        {
            std::unique_lock lock(pumpMutex_);
            if (stopping_)
                break;
            if (!link_->receiving()) {
                pumpWake_.wait_for(lock, EventWait);
                continue;
            }
        }
        link_->handleEvents(EventWait);
    }
    // Cancelled reads are completed for up to CancelWait, so none is left pending when the link is
    // closed.
    link_->cancelReceiving();
    const auto deadline = std::chrono::steady_clock::now() + CancelWait;
    while (link_->receiving() && std::chrono::steady_clock::now() < deadline)
        link_->handleEvents(std::chrono::milliseconds(10));
}

void UsbDevice::received(const uint8_t *bytes, size_t count, const LineErrorCounts &errors)
{
    // Line errors are counted even when a transfer carries no bytes.
    if (errors.total() > 0) {
        std::lock_guard lock(errorsMutex_);
        lineErrors_ += errors;
        addLineErrors(errors);
    }
    if (count == 0)
        return;
    // push returns how many bytes it kept: 512 arriving with room for 100 counts 412 as dropped.
    const size_t kept = queue_.push(bytes, count);
    if (kept < count)
        addDroppedBytes(count - kept);
    std::lock_guard lock(noticeMutex_);
    if (notice_)
        notice_();
}

void UsbDevice::lost()
{
    // Wakes a pump that is sleeping because nothing is in flight.
    lost_ = true;
    pumpWake_.notify_all();
}

LineErrorCounts UsbDevice::lineErrors() const
{
    std::lock_guard lock(errorsMutex_);
    return lineErrors_;
}

template <typename Call>
FT_STATUS UsbDevice::callLink(Call &&call)
{
    // Checked again after the lock, since the chip may be lost while another call held it.
    if (lost_)
        return FT_IO_ERROR;
    std::lock_guard lock(callMutex_);
    return lost_ ? FT_IO_ERROR : call(*link_);
}

// The pump goes on completing the cancelled reads; their bytes go nowhere.
void UsbDevice::pauseReceiving()
{
    link_->cancelReceiving();
    const auto deadline = std::chrono::steady_clock::now() + CancelWait;
    // Polls instead of handling events: the pump thread still runs and completes the
    // cancellations.
    while (link_->receiving() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(CancelPoll);
}

void UsbDevice::resumeReceiving()
{
    // A lost chip gets no new reads, so the pump goes on sleeping.
    if (!lost_)
        link_->startReceiving(*this);
    // Under the pump's lock: a pump that found nothing in flight is waiting by now, not about to.
    std::lock_guard lock(pumpMutex_);
    pumpWake_.notify_all();
}

FT_STATUS UsbDevice::setBaudRate(uint32_t baudRate)
{
    return callLink([&](UsbLink &link) { return link.setBaudRate(baudRate); });
}

FT_STATUS UsbDevice::setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    return callLink(
        [&](UsbLink &link) { return link.setDataCharacteristics(wordLength, stopBits, parity); });
}

FT_STATUS UsbDevice::setFlowControl(uint16_t flowControl, uint8_t xon, uint8_t xoff)
{
    return callLink([&](UsbLink &link) { return link.setFlowControl(flowControl, xon, xoff); });
}

FT_STATUS UsbDevice::setLatencyTimer(uint8_t milliseconds)
{
    return callLink([&](UsbLink &link) { return link.setLatencyTimer(milliseconds); });
}

FT_STATUS UsbDevice::write(const void *buffer, uint32_t length, uint32_t &written)
{
    written = 0;
    return callLink([&](UsbLink &link) {
        return length == 0 ? FT_OK
                           : link.write(static_cast<const uint8_t *>(buffer), length, written);
    });
}

FT_STATUS UsbDevice::read(void *buffer, uint32_t wanted, uint32_t &returned)
{
    returned = 0;
    if (lost_)
        return FT_IO_ERROR;
    if (wanted > 0)
        returned = static_cast<uint32_t>(queue_.pop(static_cast<uint8_t *>(buffer), wanted));
    return FT_OK;
}

FT_STATUS UsbDevice::queueStatus(uint32_t &rxBytes)
{
    rxBytes = 0;
    if (lost_)
        return FT_IO_ERROR;
    rxBytes = static_cast<uint32_t>(
        std::min<size_t>(queue_.size(), std::numeric_limits<uint32_t>::max()));
    return FT_OK;
}

FT_STATUS UsbDevice::purge(uint32_t mask)
{
    // Bits other than receive and transmit are ignored; a mask of 0 touches neither the chip nor
    // the queue.
    mask &= FT_PURGE_RX | FT_PURGE_TX;
    if (mask == 0)
        return lost_ ? FT_IO_ERROR : FT_OK;
    return callLink([&](UsbLink &link) {
        const bool receive = (mask & FT_PURGE_RX) != 0;
        if (receive)
            pauseReceiving();
        const FT_STATUS status = link.purge(mask);
        // The local queue empties even when the chip did not answer: nothing stale is read later.
        if (receive) {
            // Emptied only after the cancelled reads have ended, so no late completion brings old
            // bytes back.
            queue_.clear();
            resumeReceiving();
        }
        return status;
    });
}

FT_STATUS UsbDevice::setReceiveNotice(std::function<void()> notice)
{
    std::lock_guard lock(noticeMutex_);
    notice_ = std::move(notice);
    return FT_OK;
}

} // namespace platform::ftd2xx
