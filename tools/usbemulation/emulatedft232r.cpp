#include "tools/usbemulation/emulatedft232r.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <thread>

#include <linux/ioctl.h>
#include <umockdev.h>
#include <linux/usbdevice_fs.h>

#include "platform/ftd2xx/sim/simdevice.h"
#include "tools/usbemulation/ft232rdescriptors.h"

namespace usbemulation {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FullSpeed = 2; // USB_SPEED_FULL
constexpr char KernelDriver[] = "ftdi_sio";

void complete(UMockdevIoctlClient *client, long result, int error = 0)
{
    umockdev_ioctl_client_complete(client, result, error);
}

// The client's memory behind a pointer in an ioctl argument, copied here and written back when
// the ioctl completes; empty when the client has gone meanwhile (killed, say).
class Resolved
{
public:
    Resolved(UMockdevIoctlData *parent, size_t offset, size_t length)
        : data_(length > 0 ? umockdev_ioctl_data_resolve(parent, offset, length, nullptr)
                           : nullptr)
    {}
    ~Resolved()
    {
        if (data_)
            g_object_unref(data_);
    }
    Resolved(const Resolved &) = delete;
    Resolved &operator=(const Resolved &) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    UMockdevIoctlData *get() const { return data_; }
    template <typename T>
    T &as() const
    {
        return *reinterpret_cast<T *>(data_->data);
    }

private:
    UMockdevIoctlData *data_;
};

usbdevfs_urb *urbOf(UMockdevIoctlData *data)
{
    return reinterpret_cast<usbdevfs_urb *>(data->data);
}

} // namespace

EmulatedFt232r::EmulatedFt232r(std::shared_ptr<platform::ftd2xx::sim::SimDevice> module,
                               std::string serial)
    : module_(module), control_(std::move(module), std::move(serial))
{
    receiver_ = std::thread([this] { receive(); });
}

EmulatedFt232r::~EmulatedFt232r()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    receiverWakes_.notify_all();
    if (receiver_.joinable())
        receiver_.join();
    std::lock_guard lock(mutex_);
    dropUrbsLocked(nullptr);
    endSessionLocked();
}

// Drops the URBs of one client, or of every client when `owner` is null.
void EmulatedFt232r::dropUrbsLocked(UMockdevIoctlClient *owner)
{
    for (auto *queue : {&inTransfers_, &completed_}) {
        std::erase_if(*queue, [owner](const Urb &urb) {
            if (owner && urb.owner != owner)
                return false;
            g_object_unref(urb.data);
            return true;
        });
    }
}

void EmulatedFt232r::forgetEndedClientsLocked()
{
    for (UMockdevIoctlClient *client : watch_.takeEnded()) {
        dropUrbsLocked(client);
        if (claimant_ == client)
            endSessionLocked();
        std::erase(clients_, client);
    }
}

void EmulatedFt232r::handleIoctl(UMockdevIoctlClient *client)
{
    {
        std::lock_guard lock(mutex_);
        // A new client may have the address of one that has gone: the old one goes first.
        forgetEndedClientsLocked();
        if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) {
            watch_.watch(client);
            clients_.push_back(client);
        }
    }
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        reap(client, arg);
        return;
    }
    if (request == USBDEVFS_SUBMITURB) {
        submit(client, arg);
        return;
    }
    if (request == USBDEVFS_DISCARDURB) {
        discard(client, arg);
        return;
    }
    if (request == USBDEVFS_CONTROL) {
        controlIoctl(client, arg);
        return;
    }
    answerDriverQueries(client, request, arg);
}

void EmulatedFt232r::answerDriverQueries(UMockdevIoctlClient *client, unsigned long request,
                                         UMockdevIoctlData *arg)
{
    std::lock_guard lock(mutex_);
    if (unplugged_) {
        complete(client, -1, ENODEV);
        return;
    }
    // The sizes of the arguments that point to memory of the client.
    size_t argumentSize = 0;
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES:
        argumentSize = sizeof(uint32_t);
        break;
    case USBDEVFS_GETDRIVER:
        argumentSize = sizeof(usbdevfs_getdriver);
        break;
    case USBDEVFS_IOCTL:
        argumentSize = sizeof(usbdevfs_ioctl);
        break;
    case USBDEVFS_DISCONNECT_CLAIM:
        argumentSize = sizeof(usbdevfs_disconnect_claim);
        break;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
        argumentSize = sizeof(unsigned);
        break;
    default:
        break;
    }
    const Resolved argument(arg, 0, argumentSize);
    if (argumentSize > 0 && !argument) {
        complete(client, -1, EFAULT);
        return;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES:
        argument.as<uint32_t>() = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                  USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                  USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        complete(client, 0);
        return;
    case USBDEVFS_GET_SPEED:
        complete(client, FullSpeed);
        return;
    case USBDEVFS_GETDRIVER: {
        if (!kernelDriverBound_) {
            complete(client, -1, ENODATA);
            return;
        }
        auto &query = argument.as<usbdevfs_getdriver>();
        std::strncpy(query.driver, KernelDriver, sizeof query.driver);
        complete(client, 0);
        return;
    }
    case USBDEVFS_IOCTL: {
        const int code = argument.as<usbdevfs_ioctl>().ioctl_code;
        if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            const bool wasBound = kernelDriverBound_;
            kernelDriverBound_ = false;
            complete(client, wasBound ? 0 : -1, wasBound ? 0 : ENODATA);
        } else if (code == static_cast<int>(USBDEVFS_CONNECT)) {
            kernelDriverBound_ = claimant_ == nullptr;
            complete(client, 0);
        } else {
            complete(client, -1, ENOTTY);
        }
        return;
    }
    case USBDEVFS_DISCONNECT_CLAIM: {
        const unsigned interface = argument.as<usbdevfs_disconnect_claim>().interface;
        if (claimant_ == nullptr)
            kernelDriverBound_ = false;
        const int error = claimLocked(client, interface);
        complete(client, error ? -1 : 0, error);
        return;
    }
    case USBDEVFS_CLAIMINTERFACE: {
        const int error = kernelDriverBound_ ? EBUSY : claimLocked(client, argument.as<unsigned>());
        complete(client, error ? -1 : 0, error);
        return;
    }
    case USBDEVFS_RELEASEINTERFACE: {
        const int error = releaseLocked(client, argument.as<unsigned>());
        complete(client, error ? -1 : 0, error);
        return;
    }
    case USBDEVFS_CLEAR_HALT:
        if (argument.as<unsigned>() == ft232r::BulkIn)
            halted_ = false;
        complete(client, 0);
        return;
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
        complete(client, 0);
        return;
    default:
        complete(client, -1, ENOTTY);
        return;
    }
}

// The module's session is the claim: a module that is to fail its opening is left closed, and
// the reset that libftdi sends next stalls. A claimant whose connection has closed, though
// umockdev has not let go of it yet, has no claim left to defend.
int EmulatedFt232r::claimLocked(UMockdevIoctlClient *client, unsigned interface)
{
    if (interface != 0)
        return EINVAL;
    if (claimant_ == client)
        return 0;
    if (claimant_ && umockdev_ioctl_client_get_connected(claimant_))
        return EBUSY;
    if (claimant_) {
        dropUrbsLocked(claimant_);
        endSessionLocked();
    }
    if (!module_->setupFails(platform::ftd2xx::sim::SetupStep::Open)) {
        if (!module_->open())
            return EBUSY;
        moduleOpen_ = true;
    }
    claimant_ = client;
    received_.clear();
    received_.restartTimer(Clock::now());
    receiverWakes_.notify_all();
    return 0;
}

// Releasing the interface ends its transfers still in flight, as the kernel kills them.
int EmulatedFt232r::releaseLocked(UMockdevIoctlClient *client, unsigned interface)
{
    if (interface != 0 || claimant_ != client)
        return EINVAL;
    while (!inTransfers_.empty())
        completeInLocked(-ENOENT);
    endSessionLocked();
    return 0;
}

void EmulatedFt232r::endSessionLocked()
{
    claimant_ = nullptr;
    if (moduleOpen_)
        module_->close();
    moduleOpen_ = false;
    received_.clear();
    halted_ = false;
}

void EmulatedFt232r::unplug()
{
    {
        std::lock_guard lock(mutex_);
        if (unplugged_)
            return;
        unplugged_ = true;
        stopping_ = true;
        // What is in flight ends with ENODEV and can still be reaped: libusb waits for it.
        for (Urb &urb : inTransfers_)
            urb.filled = 0;
        while (!inTransfers_.empty())
            completeInLocked(-ENODEV);
        endSessionLocked();
    }
    receiverWakes_.notify_all();
    if (receiver_.joinable())
        receiver_.join();
}

void EmulatedFt232r::submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    std::lock_guard lock(mutex_);
    if (unplugged_) {
        complete(client, -1, ENODEV);
        return;
    }
    const Resolved resolved(arg, 0, sizeof(usbdevfs_urb));
    if (!resolved) {
        complete(client, -1, EFAULT);
        return;
    }
    UMockdevIoctlData *data = resolved.get();
    usbdevfs_urb *urb = urbOf(data);
    if (urb->buffer_length < 0 ||
        (urb->buffer_length > 0 && !Resolved(data, offsetof(usbdevfs_urb, buffer),
                                             static_cast<size_t>(urb->buffer_length)))) {
        complete(client, -1, urb->buffer_length < 0 ? EINVAL : EFAULT);
        return;
    }
    const bool bulk = urb->type == USBDEVFS_URB_TYPE_BULK &&
                      (urb->endpoint == ft232r::BulkIn || urb->endpoint == ft232r::BulkOut);
    if (!bulk && urb->type != USBDEVFS_URB_TYPE_CONTROL) {
        complete(client, -1, EINVAL);
        return;
    }
    // The kernel claims the interface for a bulk transfer of a client that has not.
    if (bulk && claimant_ != client) {
        const int error = kernelDriverBound_ ? EBUSY : claimLocked(client, 0);
        if (error) {
            complete(client, -1, error);
            return;
        }
    }
    g_object_ref(data); // held with the URB until it is reaped
    auto *buffer = static_cast<uint8_t *>(urb->buffer);
    urb->status = 0;
    urb->actual_length = 0;
    const Urb pending{data, client};
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        int result = -1;
        if (urb->buffer_length >= 8) {
            const Ft232rControl::Setup setup{
                buffer[0], buffer[1], static_cast<uint16_t>(buffer[2] | buffer[3] << 8),
                static_cast<uint16_t>(buffer[4] | buffer[5] << 8),
                static_cast<uint16_t>(std::min(buffer[6] | buffer[7] << 8, urb->buffer_length - 8))};
            result = control(setup, buffer + 8);
        }
        urb->status = result < 0 ? -EPIPE : 0;
        urb->actual_length = std::max(result, 0);
        completed_.push_back(pending);
    } else if (urb->endpoint == ft232r::BulkOut) {
        if (moduleOpen_)
            module_->receive(buffer, static_cast<size_t>(urb->buffer_length));
        urb->actual_length = urb->buffer_length;
        completed_.push_back(pending);
    } else {
        inTransfers_.push_back(pending);
        serviceReceiveLocked(Clock::now());
    }
    complete(client, 0);
}

void EmulatedFt232r::controlIoctl(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    std::lock_guard lock(mutex_);
    if (unplugged_) {
        complete(client, -1, ENODEV);
        return;
    }
    const Resolved call(arg, 0, sizeof(usbdevfs_ctrltransfer));
    if (!call) {
        complete(client, -1, EFAULT);
        return;
    }
    const auto &transfer = call.as<usbdevfs_ctrltransfer>();
    const Ft232rControl::Setup setup{transfer.bRequestType, transfer.bRequest, transfer.wValue, transfer.wIndex,
                      transfer.wLength};
    if (setup.length > 0 &&
        !Resolved(call.get(), offsetof(usbdevfs_ctrltransfer, data), setup.length)) {
        complete(client, -1, EFAULT);
        return;
    }
    const int result = control(setup, static_cast<uint8_t *>(transfer.data));
    complete(client, result < 0 ? -1 : result, result < 0 ? EPIPE : 0);
}

// The argument is the address of the URB itself; only its own client can cancel it. What the
// transfer holds so far stays in it.
void EmulatedFt232r::discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    std::lock_guard lock(mutex_);
    const auto address = reinterpret_cast<gulong>(*reinterpret_cast<void **>(arg->data));
    const auto found = std::find_if(inTransfers_.begin(), inTransfers_.end(), [&](const Urb &urb) {
        return urb.owner == client && urb.data->client_addr == address;
    });
    if (found == inTransfers_.end()) {
        complete(client, -1, EINVAL);
        return;
    }
    usbdevfs_urb *urb = urbOf(found->data);
    urb->status = -ENOENT;
    urb->actual_length = static_cast<int>(found->filled);
    completed_.push_back(*found);
    inTransfers_.erase(found);
    complete(client, 0);
}

void EmulatedFt232r::reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    for (int look = 0; look < 2; ++look) {
        std::chrono::microseconds pause{0};
        {
            std::lock_guard lock(mutex_);
            const auto now = Clock::now();
            if (!unplugged_)
                serviceReceiveLocked(now);
            if (takeCompletedLocked(client, arg, now))
                return;
            if (unplugged_) {
                complete(client, -1, ENODEV);
                return;
            }
            pause = pauseBeforeNextLookLocked(now);
        }
        if (look == 0)
            std::this_thread::sleep_for(pause);
    }
    complete(client, -1, EAGAIN);
}

// The client's oldest finished URB; a stalled reader gets none of its bulk IN ones.
bool EmulatedFt232r::takeCompletedLocked(UMockdevIoctlClient *client, UMockdevIoctlData *arg,
                                         Clock::time_point now)
{
    const bool stalled = readingStalledLocked(now);
    const auto found = std::find_if(completed_.begin(), completed_.end(), [&](const Urb &urb) {
        return urb.owner == client &&
               !(stalled && urbOf(urb.data)->type == USBDEVFS_URB_TYPE_BULK &&
                 urbOf(urb.data)->endpoint == ft232r::BulkIn);
    });
    if (found == completed_.end())
        return false;
    const Resolved pointer(arg, 0, sizeof(void *));
    if (!pointer)
        return false; // the client has gone: its URBs go with it
    UMockdevIoctlData *data = found->data;
    completed_.erase(found);
    umockdev_ioctl_data_set_ptr(pointer.get(), 0, data);
    complete(client, 0);
    g_object_unref(data);
    return true;
}

bool EmulatedFt232r::readingStalledLocked(Clock::time_point now) const
{
    if (stallLasting_.count() <= 0 || now < stallsFrom_)
        return false;
    const auto since = now - stallsFrom_;
    if (stallEvery_.count() <= 0)
        return since < stallLasting_;
    return since % stallEvery_ < stallLasting_;
}

// A transfer in flight ends with a full buffer or a short packet once the latency timer runs
// out, so an empty reap may wait for that; with none in flight it waits a little.
std::chrono::microseconds EmulatedFt232r::pauseBeforeNextLookLocked(Clock::time_point now) const
{
    if (inTransfers_.empty() || readingStalledLocked(now))
        return EmptyReapPause;
    const auto due = received_.flushDue(control_.latency());
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - now);
    return std::clamp(left, std::chrono::microseconds(0), LongestReapPause);
}

// The chip's UART goes on receiving while the module is open, read or not.
void EmulatedFt232r::receive()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!moduleOpen_) {
            receiverWakes_.wait(lock);
            continue;
        }
        receiverWakes_.wait_for(lock, ReceivePeriod);
        forgetEndedClientsLocked();
        if (!stopping_ && !unplugged_)
            serviceReceiveLocked(Clock::now());
    }
}

// Takes what the module has sent since the last look into the receive buffer, handing full
// packets to the transfers in flight as they form; what finds neither room nor a transfer is
// lost. Then the oldest transfer gets its short packet if the latency timer has run out.
void EmulatedFt232r::serviceReceiveLocked(Clock::time_point now)
{
    failInTransfersLocked();
    std::vector<uint8_t> arriving;
    if (moduleOpen_) {
        arriving.resize(module_->queued());
        arriving.resize(module_->take(arriving.data(), arriving.size()));
    }
    size_t taken = 0;
    for (;;) {
        taken += received_.store(arriving.data() + taken, arriving.size() - taken);
        const size_t held = received_.size();
        shipPacketsLocked(now);
        if (taken == arriving.size())
            break;
        if (received_.size() == held) {
            received_.overrun(arriving.size() - taken);
            break;
        }
    }
    // The timer ran out at `due`: a look that comes a little late does not stretch its period.
    const auto due = received_.flushDue(control_.latency());
    if (!halted_ && !inTransfers_.empty() && now >= due)
        sendPacketLocked(now - due < control_.latency() ? due : now);
}

void EmulatedFt232r::shipPacketsLocked(Clock::time_point now)
{
    while (!halted_ && !inTransfers_.empty() && received_.holdsFullPacket())
        sendPacketLocked(now);
}

// One packet into the oldest transfer, which a short packet or a full buffer ends.
void EmulatedFt232r::sendPacketLocked(Clock::time_point now)
{
    Urb &oldest = inTransfers_.front();
    usbdevfs_urb *urb = urbOf(oldest.data);
    const auto length = static_cast<size_t>(urb->buffer_length);
    if (length - oldest.filled < 2) {
        completeInLocked(0);
        return;
    }
    const size_t packet = received_.writePacket(static_cast<uint8_t *>(urb->buffer) + oldest.filled,
                                                length - oldest.filled, now);
    oldest.filled += packet;
    bytesToHost_ += packet - 2;
    if (packet < ReceiveBuffer::PacketSize || oldest.filled == length)
        completeInLocked(0);
}

// An injected fault ends the oldest transfer before any packet reaches it; a halted endpoint
// ends every transfer at once.
void EmulatedFt232r::failInTransfersLocked()
{
    if (nextInFault_ && !inTransfers_.empty() && inTransfers_.front().filled == 0) {
        switch (*nextInFault_) {
        case InFault::Pipe:
            halted_ = true;
            break;
        case InFault::Io:
            completeInLocked(-EPROTO);
            break;
        case InFault::Overflow:
            completeInLocked(-EOVERFLOW);
            break;
        }
        nextInFault_.reset();
    }
    while (halted_ && !inTransfers_.empty())
        completeInLocked(-EPIPE);
}

void EmulatedFt232r::completeInLocked(int status)
{
    const Urb oldest = inTransfers_.front();
    inTransfers_.pop_front();
    usbdevfs_urb *urb = urbOf(oldest.data);
    urb->status = status;
    urb->actual_length = static_cast<int>(oldest.filled);
    completed_.push_back(oldest);
}

// The control endpoint answers; what its requests do to the chip's queues happens here.
int EmulatedFt232r::control(const Ft232rControl::Setup &setup, uint8_t *data)
{
    Ft232rControl::Effects effects;
    const int result = control_.answer(setup, data, effects);
    if (moduleOpen_ && (effects.purgeReceive || effects.purgeTransmit))
        module_->purge(effects.purgeReceive, effects.purgeTransmit);
    if (effects.purgeReceive)
        received_.clear();
    if (effects.clearInHalt)
        halted_ = false;
    return result;
}

std::vector<EmulatedFt232r::SioRequest> EmulatedFt232r::sioRequests() const
{
    std::lock_guard lock(mutex_);
    return control_.sioRequests();
}

uint64_t EmulatedFt232r::bytesToHost() const
{
    std::lock_guard lock(mutex_);
    return bytesToHost_;
}

void EmulatedFt232r::setReceiveCapacity(size_t bytes)
{
    std::lock_guard lock(mutex_);
    received_.setCapacity(bytes);
}

uint64_t EmulatedFt232r::bytesDropped() const
{
    std::lock_guard lock(mutex_);
    return received_.dropped();
}

void EmulatedFt232r::stallReading(std::chrono::milliseconds lasting, std::chrono::milliseconds every)
{
    std::lock_guard lock(mutex_);
    stallsFrom_ = Clock::now();
    stallLasting_ = lasting;
    stallEvery_ = every;
}

void EmulatedFt232r::failNextIn(InFault fault)
{
    std::lock_guard lock(mutex_);
    nextInFault_ = fault;
}

int EmulatedFt232r::clients()
{
    std::lock_guard lock(mutex_);
    forgetEndedClientsLocked();
    return static_cast<int>(clients_.size());
}

} // namespace usbemulation
