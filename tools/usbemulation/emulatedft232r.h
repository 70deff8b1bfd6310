#ifndef TOOLS_USBEMULATION_EMULATEDFT232R_H
#define TOOLS_USBEMULATION_EMULATEDFT232R_H

// One FT232R on an emulated USB bus, answering the kernel's usbdevfs ioctls that libusb sends to
// its device node. Its serial side is a simulated module: host bytes go to the module; the
// module's replies and stream fill the chip's 256-byte receive buffer as they come, whether or
// not the host has a transfer pending, and leave in bulk IN packets the way the chip sends them
// (see ReceiveBuffer). A set-up step the module is told to fail stalls the vendor request that
// carries it.
//
// Every open of the node is a client of its own, as a file of usbdevfs is: its transfers and its
// claim of the interface are its own, another client's claim is refused (EBUSY), and both end
// when the client goes, however it goes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/usbemulation/clientwatch.h"
#include "tools/usbemulation/ft232rcontrol.h"
#include "tools/usbemulation/receivebuffer.h"

typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace platform::ftd2xx::sim {
class SimDevice;
}

namespace usbemulation {

class EmulatedFt232r
{
public:
    using SioRequest = Ft232rControl::SioRequest;
    static constexpr uint8_t SioReset = Ft232rControl::SioReset,
                             SioSetFlowControl = Ft232rControl::SioSetFlowControl,
                             SioSetBaudRate = Ft232rControl::SioSetBaudRate,
                             SioSetData = Ft232rControl::SioSetData,
                             SioSetLatencyTimer = Ft232rControl::SioSetLatencyTimer;
    // How the next bulk IN transfer fails: the endpoint stalls (EPIPE, and every later IN
    // transfer with it until the host clears the halt), a bus error (EPROTO) or babble
    // (EOVERFLOW).
    enum class InFault { Pipe, Io, Overflow };
    // An empty reap waits this long for a transfer to end before answering "nothing yet": the
    // device node never makes libusb wait, so without it libusb spins on the reaps. It waits
    // for the latency timer, but never longer than LongestReapPause, since umockdev serves
    // every chip's ioctls from one thread.
    static constexpr std::chrono::microseconds EmptyReapPause{300};
    static constexpr std::chrono::microseconds LongestReapPause{2000};
    // How often the chip's receive side takes the module's bytes while a client has it open.
    static constexpr std::chrono::microseconds ReceivePeriod{1000};

    EmulatedFt232r(std::shared_ptr<platform::ftd2xx::sim::SimDevice> module, std::string serial);
    ~EmulatedFt232r();
    EmulatedFt232r(const EmulatedFt232r &) = delete;
    EmulatedFt232r &operator=(const EmulatedFt232r &) = delete;

    // Answers one ioctl of a client of the device node (umockdev's worker thread).
    void handleIoctl(UMockdevIoctlClient *client);
    // The chip leaves the bus: transfers in flight end with ENODEV, every later call fails so.
    void unplug();

    // The test side.
    std::vector<SioRequest> sioRequests() const;
    // Serial bytes handed to the host in bulk IN packets (status bytes not counted).
    uint64_t bytesToHost() const;
    // Serial bytes lost in the chip because its receive buffer was full.
    uint64_t bytesDropped() const;
    // For `lasting`, and again every `every` from now on when that is not zero, the host reaps
    // none of its finished bulk IN transfers, as if its reading thread stood still; the chip
    // fills the transfers still pending, then its buffer. Zero `lasting` ends the stalls.
    void stallReading(std::chrono::milliseconds lasting, std::chrono::milliseconds every = {});
    // The next bulk IN transfer fails so, once.
    void failNextIn(InFault fault);
    // Gives the receive buffer room for `bytes` rather than the chip's 256: for tests of what
    // lies above the chip, whose host under the sanitizers may reap more slowly than a stream at
    // a 1 ms latency needs.
    void setReceiveCapacity(size_t bytes);
    // How many clients have the node open now.
    int clients();
    static double baudRate(uint16_t value, uint16_t index)
    {
        return Ft232rControl::baudRate(value, index);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Urb
    {
        UMockdevIoctlData *data; // one reference held until the URB is reaped or dropped
        UMockdevIoctlClient *owner;
        size_t filled = 0; // bytes of IN packets in the buffer so far
    };

    void forgetEndedClientsLocked();
    void reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    bool takeCompletedLocked(UMockdevIoctlClient *client, UMockdevIoctlData *arg,
                             Clock::time_point now);
    std::chrono::microseconds pauseBeforeNextLookLocked(Clock::time_point now) const;
    bool readingStalledLocked(Clock::time_point now) const;
    void submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void controlIoctl(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void answerDriverQueries(UMockdevIoctlClient *client, unsigned long request,
                             UMockdevIoctlData *arg);
    int claimLocked(UMockdevIoctlClient *client, unsigned interface);
    int releaseLocked(UMockdevIoctlClient *client, unsigned interface);
    void endSessionLocked();
    void receive();
    void serviceReceiveLocked(Clock::time_point now);
    void shipPacketsLocked(Clock::time_point now);
    void sendPacketLocked(Clock::time_point now);
    void failInTransfersLocked();
    void completeInLocked(int status);
    // Bytes the host gets back for a control request, or -1 for a stall.
    int control(const Ft232rControl::Setup &setup, uint8_t *data);
    void dropUrbsLocked(UMockdevIoctlClient *owner);

    const std::shared_ptr<platform::ftd2xx::sim::SimDevice> module_;
    Ft232rControl control_;
    ClientWatch watch_;
    mutable std::mutex mutex_;
    bool unplugged_ = false;
    UMockdevIoctlClient *claimant_ = nullptr; // the client that has the interface
    std::vector<UMockdevIoctlClient *> clients_;
    bool moduleOpen_ = false;
    bool kernelDriverBound_ = true; // the serial driver holds the chip until the host detaches it
    ReceiveBuffer received_;
    bool halted_ = false; // the bulk IN endpoint stalls until the host clears the halt
    std::optional<InFault> nextInFault_;
    Clock::time_point stallsFrom_{};
    std::chrono::milliseconds stallLasting_{0}, stallEvery_{0};
    std::deque<Urb> inTransfers_; // bulk IN, waiting for packets or the latency timer
    std::deque<Urb> completed_;   // ready to be reaped by their owners, oldest first
    uint64_t bytesToHost_ = 0;
    std::condition_variable receiverWakes_;
    bool stopping_ = false;
    std::thread receiver_; // fills the receive buffer while the module is open
};

} // namespace usbemulation

#endif
