// The USB layer's own road over emulated chips: the reads it keeps in flight, what it does with
// a chip's errors and with a chip the user may not open, below the driver and through it.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include "driver/include/hxrdrv.h"
#include "platform/ftd2xx/backend.h"
#include "platform/ftd2xx/ftd2xx.h"
#include "platform/ftd2xx/sim/simmodule.h"
#include "platform/ftd2xx/usbbackend.h"
#include "platform/ftd2xx/usbhealth.h"
#include "platform/win/messagehook.h"
#include "support/umockdevpreload.h"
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
    // A device of the layer on chip 0 with the driver's set-up, streaming.
    std::unique_ptr<usb::Device> openStreaming()
    {
        std::unique_ptr<usb::Device> device;
        EXPECT_EQ(usb::activeBackend().open(0, device), FT_OK);
        if (!device)
            return device;
        EXPECT_EQ(device->setBaudRate(921600), FT_OK);
        EXPECT_EQ(device->setLatencyTimer(1), FT_OK);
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
    EXPECT_EQ(health().overruns, 0u);
}

} // namespace

// The tests run again under umockdev's preload library, through which alone they see the bus.
int main(int argc, char **argv)
{
    if (!testsupport::underUmockdevPreload(argv))
        return 1;
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
