// The USB layer's own road over emulated chips: the reads it keeps in flight, what it does with
// a chip's errors and with a chip the user may not open, below the driver and through it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "driver/include/hxrdrv.h"
#include "platform/ftd2xx/backend.h"
#include "platform/ftd2xx/ftd2xx.h"
#include "platform/ftd2xx/sim/simmodule.h"
#include "platform/ftd2xx/usbbackend.h"
#include "platform/ftd2xx/usbhealth.h"
#include "platform/win/messagehook.h"
#include "support/emulatedusbmain.h"
#include "support/ordinaryuser.h"
#include "tools/usbemulation/usbemulator.h"

namespace {

namespace sim = platform::ftd2xx::sim;
namespace usb = platform::ftd2xx;
using namespace std::chrono_literals;
using usbemulation::UsbEmulator;

HxrUsbHealth health()
{
    HxrUsbHealth now{};
    hxrusb_health(&now);
    return now;
}

int refuseAccess(libusb_device *, libusb_device_handle **)
{
    return LIBUSB_ERROR_ACCESS;
}

// libusb_open with an ordinary user's rights: root passes every permission bit.
int openAsOrdinaryUser(libusb_device *device, libusb_device_handle **handle)
{
    testsupport::OrdinaryFileUser user;
    if (!user.active())
        return LIBUSB_ERROR_OTHER;
    return libusb_open(device, handle);
}

class EmulatedPump : public testing::Test
{
protected:
    void SetUp() override
    {
        usb::setActiveBackend(usb::makeUsbBackend());
        previous_ = platform::win::setMessageRecorder(
            [this](const QString &text, const QString &) { messages.push_back(text.toStdString()); });
    }
    void TearDown() override
    {
        CLOSEPORT();
        INITIALISE(nullptr);
        emulator.reset();
        usb::setActiveBackend(nullptr);
        platform::win::setMessageRecorder(previous_);
        sim::reset();
    }
    void plugIn(const sim::SimConfig &config)
    {
        sim::configure(config);
        emulator = std::make_unique<UsbEmulator>();
        ASSERT_TRUE(UsbEmulator::inMockEnvironment());
    }
    // A device of the layer on chip 0 with the driver's set-up (but the latency timer), streaming.
    std::unique_ptr<usb::Device> openStreaming(uint8_t latencyMs = 1)
    {
        std::unique_ptr<usb::Device> device;
        EXPECT_EQ(usb::activeBackend().open(0, device), FT_OK);
        if (!device)
            return device;
        EXPECT_EQ(device->setBaudRate(921600), FT_OK);
        EXPECT_EQ(device->setLatencyTimer(latencyMs), FT_OK);
        send(*device, "!001:RST\r");
        return device;
    }
    static void send(usb::Device &device, const std::string &frame)
    {
        uint32_t written = 0;
        EXPECT_EQ(device.write(frame.data(), static_cast<uint32_t>(frame.size()), written), FT_OK);
    }
    // Reads what the device queues until `enough` bytes came or the time is up.
    static std::string readFor(usb::Device &device, size_t enough, std::chrono::milliseconds limit)
    {
        std::string got;
        std::vector<char> chunk(65536);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (got.size() < enough && std::chrono::steady_clock::now() < end) {
            uint32_t count = 0;
            EXPECT_EQ(device.read(chunk.data(), static_cast<uint32_t>(chunk.size()), count), FT_OK);
            got.append(chunk.data(), count);
            if (count == 0)
                std::this_thread::sleep_for(1ms);
        }
        return got;
    }

    std::unique_ptr<UsbEmulator> emulator;
    std::vector<std::string> messages;

private:
    platform::win::MessageRecorder previous_;
};

// Without rights on the node, the chip is listed but not opened, counted as refused until the
// next listing, and the driver finds no module.
TEST_F(EmulatedPump, AChipTheUserMayNotOpenIsCountedAsRefused)
{
    ASSERT_NO_FATAL_FAILURE(plugIn(sim::SimConfig{}));
    usb::setActiveBackend(usb::makeUsbBackend(&refuseAccess));
    uint32_t count = 0;
    ASSERT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(health().refusedChips, 0u);
    std::string text = "stale";
    EXPECT_EQ(usb::activeBackend().description(0, text), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(text, "");
    EXPECT_EQ(health().refusedChips, 1u);

    HXRReadingProc procedure = nullptr;
    INITIALISE(&procedure);
    OPENPORT();
    EXPECT_EQ(DEVICECOUNT(), 0);
    EXPECT_EQ(health().refusedChips, 1u);
    EXPECT_FALSE(sim::isOpen(0));

    // With the rights, the next listing forgets the refusal and the module opens.
    CLOSEPORT();
    usb::setActiveBackend(usb::makeUsbBackend());
    OPENPORT();
    EXPECT_EQ(DEVICECOUNT(), 1);
    EXPECT_EQ(health().refusedChips, 0u);
}

// The same over a node whose rights refuse an ordinary user, as one without the udev rule does:
// libusb's own answer is what the layer counts.
TEST_F(EmulatedPump, AChipWhoseNodeRefusesTheUserIsCountedAsRefused)
{
    ASSERT_NO_FATAL_FAILURE(plugIn(sim::SimConfig{}));
    ASSERT_TRUE(emulator->refuseAccess(0, true));
    usb::setActiveBackend(usb::makeUsbBackend(&openAsOrdinaryUser));
    HXRReadingProc procedure = nullptr;
    INITIALISE(&procedure);
    OPENPORT();
    EXPECT_EQ(DEVICECOUNT(), 0);
    EXPECT_EQ(health().refusedChips, 1u);

    ASSERT_TRUE(emulator->refuseAccess(0, false));
    OPENPORT();
    EXPECT_EQ(DEVICECOUNT(), 1);
    EXPECT_EQ(health().refusedChips, 0u);
}

// Closing a device whose reads are in flight under a running stream ends them all before the
// handle goes (AddressSanitizer would see a late callback or a freed transfer), and the chip
// opens and streams again each time.
TEST_F(EmulatedPump, ClosingWhileStreamingEndsEveryRead)
{
    ASSERT_NO_FATAL_FAILURE(plugIn(sim::SimConfig{}));
    for (int round = 0; round < 3; ++round) {
        auto device = openStreaming();
        ASSERT_TRUE(device);
        const std::string got = readFor(*device, 600, 5s);
        EXPECT_GE(got.size(), 600u) << round;
        device.reset();
        EXPECT_FALSE(sim::isOpen(0)) << round;
    }
}

// The stream of a device read by a consumer thread of its own, as the driver's reader does.
class StreamConsumer
{
public:
    explicit StreamConsumer(usb::Device &device)
        : thread_([this, &device] {
              std::vector<char> chunk(65536);
              while (!stop_) {
                  uint32_t count = 0;
                  device.read(chunk.data(), static_cast<uint32_t>(chunk.size()), count);
                  received_.append(chunk.data(), count);
                  std::this_thread::sleep_for(10ms);
              }
          })
    {}
    ~StreamConsumer() { finish(); }
    StreamConsumer(const StreamConsumer &) = delete;
    StreamConsumer &operator=(const StreamConsumer &) = delete;

    const std::string &finish()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return received_;
    }

private:
    std::atomic<bool> stop_{false};
    std::string received_;
    std::thread thread_; // last: starts once the rest is built
};

size_t frameStarts(const std::string &bytes)
{
    return static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0x80) != 0;
    }));
}

// Ends the stream without a purge and waits for what is on its way.
void stopStream(usb::Device &device)
{
    uint32_t written = 0;
    const std::string frame = "!001:\r";
    device.write(frame.data(), static_cast<uint32_t>(frame.size()), written);
    std::this_thread::sleep_for(300ms);
}

// A reading thread that stands still for 50 ms every 200 ms (a loaded desktop) while the module
// streams into the chip's 256-byte buffer: the reads the layer keeps in flight take the stream
// meanwhile, and not one byte is lost in the chip or flagged lost. The chip's latency timer is
// 4 ms here, not the driver's 1 ms: each ended transfer costs the emulator about a millisecond
// of ioctls under the sanitizers, more on a loaded machine, so at 1 ms it could barely catch up
// after a stall and the test would measure the emulator. A transfer still ends with a short
// packet every period, and a stall still holds back six times what the chip can keep.
TEST_F(EmulatedPump, AStalledReaderLosesNothingOfTheStream)
{
    ASSERT_NO_FATAL_FAILURE(plugIn(sim::SimConfig{}));
    const HxrUsbHealth before = health();
    auto device = openStreaming(4);
    ASSERT_TRUE(device);
    const uint64_t sentBefore = sim::framesSent(0);
    const uint64_t droppedBefore = emulator->bytesDropped(0);
    StreamConsumer consumer(*device);
    emulator->chip(0)->stallReading(50ms, 200ms);
    std::this_thread::sleep_for(10s);
    emulator->chip(0)->stallReading(0ms);
    stopStream(*device);
    const std::string &received = consumer.finish();

    const uint64_t sent = sim::framesSent(0) - sentBefore;
    EXPECT_GE(sent, 10u * 4800 * 9 / 10);
    EXPECT_EQ(emulator->bytesDropped(0) - droppedBefore, 0u);
    EXPECT_EQ(health().overruns - before.overruns, 0u);
    EXPECT_EQ(health().droppedBytes - before.droppedBytes, 0u);
    // Every frame the module sent since the first read came (and those before it, at most).
    EXPECT_GE(frameStarts(received), sent);
}

// A command that waits its whole 800 ms for a reply that never comes, while the module streams:
// no byte of the stream is lost in the chip meanwhile, and the stream goes on after it.
TEST_F(EmulatedPump, ACommandWaitingForItsReplyLosesNoStreamByte)
{
    sim::SimConfig config;
    config.devices[0].faults.silent = {"GAIN?"};
    ASSERT_NO_FATAL_FAILURE(plugIn(config));
    HXRReadingProc procedure = nullptr;
    INITIALISE(&procedure);
    OPENPORT();
    ASSERT_EQ(DEVICECOUNT(), 1);
    COMMANDMODE();
    ASSERT_EQ(EXECUTECOMMAND("RST"), HXR_OK);
    // Counted from here: what the chip lost while the port opened, before the purge of command
    // mode threw it away, is no byte of this stream.
    const HxrUsbHealth before = health();
    const uint64_t toHost = emulator->bytesToHost(0);
    const uint64_t droppedBefore = emulator->bytesDropped(0);
    float value = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(READCOMMAND("GAIN", &value), HXR_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(emulator->bytesDropped(0) - droppedBefore, 0u);
    EXPECT_EQ(health().overruns - before.overruns, 0u);
    EXPECT_EQ(health().droppedBytes - before.droppedBytes, 0u);
    // A second of stream went to the host meanwhile.
    EXPECT_GE(emulator->bytesToHost(0) - toHost, 28800u * 9 / 10);
    EXPECT_THAT(messages, testing::ElementsAre("timedout"));
}

// One stall of the bulk IN endpoint (it fails every read in flight at once), then a bus error
// and an overflow, each soon after the one before while most reads in flight still date from
// it: the layer clears the halt and tries each failed read again, and the module stays open and
// streaming; commands still work.
TEST_F(EmulatedPump, AStallAndABusErrorDoNotLoseTheModule)
{
    ASSERT_NO_FATAL_FAILURE(plugIn(sim::SimConfig{}));
    auto device = openStreaming();
    ASSERT_TRUE(device);
    ASSERT_GE(readFor(*device, 600, 5s).size(), 600u);
    using Fault = usbemulation::EmulatedFt232r::InFault;
    for (const Fault fault : {Fault::Pipe, Fault::Io, Fault::Overflow}) {
        emulator->chip(0)->failNextIn(fault);
        EXPECT_GE(readFor(*device, 300, 5s).size(), 300u) << static_cast<int>(fault);
    }
    EXPECT_GE(readFor(*device, 3000, 5s).size(), 3000u);
    EXPECT_EQ(device->purge(FT_PURGE_RX | FT_PURGE_TX), FT_OK);
    EXPECT_TRUE(sim::isOpen(0));
}

// An unplug is no transient error: the device is lost at once.
TEST_F(EmulatedPump, AnUnplugStillLosesTheDeviceAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(plugIn(sim::SimConfig{}));
    auto device = openStreaming();
    ASSERT_TRUE(device);
    ASSERT_GE(readFor(*device, 600, 5s).size(), 600u);
    sim::Faults faults = sim::faults(0);
    faults.unplugged = true;
    sim::setFaults(0, faults);
    emulator->followModules();
    uint32_t queued = 0;
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (device->queueStatus(queued) == FT_OK && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(device->queueStatus(queued), FT_IO_ERROR);
}

} // namespace

int main(int argc, char **argv)
{
    return testsupport::runUnderUsbEmulation(argc, argv);
}
