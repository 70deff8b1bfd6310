#ifndef PLATFORM_FTD2XX_USBDEVICE_H
#define PLATFORM_FTD2XX_USBDEVICE_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ftd2xx/backend.h"
#include "platform/ftd2xx/usblink.h"
#include "platform/ftd2xx/usbpackets.h"
#include "platform/ftd2xx/usbreceivequeue.h"

namespace platform::ftd2xx {

// An open USB serial device. Its link keeps reads in flight from the moment it opens until it
// closes, and a pump thread completes them into a receive queue, so that queueStatus answers at
// once and read never waits, as the driver expects of D2XX, and the chip is drained while the
// driver is busy, a command waits for its reply, or the queue's reader is slow. When the chip
// stops answering (unplugged) every call returns FT_IO_ERROR from then on.
class UsbDevice final : public Device, private ReceiveSink
{
public:
    // The pump's longest wait for a transfer to end; closing cuts it short.
    static constexpr std::chrono::milliseconds EventWait{50};
    // A purge waits at most this long for the reads it cancelled to end.
    static constexpr std::chrono::milliseconds CancelWait{2000};
    // The pump thread's name, for a look with top or at /proc/self/task.
    static constexpr const char *PumpThreadName = "hxr-usb-pump";

    explicit UsbDevice(std::unique_ptr<UsbLink> link,
                       size_t queueCapacity = UsbReceiveQueue::DefaultCapacity);
    // Ends the reads, joins the pump, then closes the link: no receive call runs after it.
    ~UsbDevice() override;

    UsbDevice(const UsbDevice &) = delete;
    UsbDevice &operator=(const UsbDevice &) = delete;

    FT_STATUS setBaudRate(uint32_t baudRate) override;
    FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override;
    FT_STATUS setFlowControl(uint16_t flowControl, uint8_t xon, uint8_t xoff) override;
    FT_STATUS setLatencyTimer(uint8_t milliseconds) override;
    FT_STATUS write(const void *buffer, uint32_t length, uint32_t &written) override;
    FT_STATUS read(void *buffer, uint32_t wanted, uint32_t &returned) override;
    FT_STATUS queueStatus(uint32_t &rxBytes) override;
    // Receive: the reads in flight are cancelled and their bytes dropped before the chip and the
    // queue are emptied, so that nothing received before the purge is read after it.
    FT_STATUS purge(uint32_t mask) override;
    FT_STATUS setReceiveNotice(std::function<void()> notice) override;

    // True once the chip has stopped answering.
    bool isLost() const { return lost_; }
    // The line errors the chip has flagged since the device opened.
    LineErrorCounts lineErrors() const;

private:
    void received(const uint8_t *bytes, size_t count, const LineErrorCounts &errors) override;
    void lost() override;
    template <typename Call>
    FT_STATUS callLink(Call &&call);
    void pauseReceiving();
    void resumeReceiving();
    void pump();

    std::unique_ptr<UsbLink> link_;
    UsbReceiveQueue queue_;
    // The calls reach the link one caller at a time.
    std::mutex callMutex_;
    std::mutex pumpMutex_;
    std::condition_variable pumpWake_;
    bool stopping_ = false;
    std::atomic<bool> lost_{false};
    mutable std::mutex errorsMutex_;
    LineErrorCounts lineErrors_;
    std::mutex noticeMutex_;
    std::function<void()> notice_;
    std::thread pump_; // last: starts once everything above is built
};

} // namespace platform::ftd2xx

#endif
