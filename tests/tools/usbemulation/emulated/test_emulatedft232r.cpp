// The emulated FT232R under the real libusb: what a stalled reader loses in the chip's receive
// buffer, the transfer errors it can be told to give, one claim at a time, and a bus that goes
// on through many plugs and a plug that fails.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <libusb.h>

#include <gmock/gmock.h>

#include "platform/ftd2xx/sim/simmodule.h"
#include "support/emulatedusbmain.h"
#include "support/namedcase.h"
#include "support/ordinaryuser.h"
#include "tools/usbemulation/ft232rdescriptors.h"
#include "tools/usbemulation/usbemulator.h"

namespace {

namespace sim = platform::ftd2xx::sim;
namespace ft232r = usbemulation::ft232r;
using namespace std::chrono_literals;
using usbemulation::EmulatedFt232r;
using testsupport::PrintTo;
using usbemulation::UsbEmulator;

constexpr unsigned TimeoutMs = 2000;
constexpr int ReadSize = 4096;
// The module's stream: 4,800 frames of 6 bytes a second.
constexpr double StreamBytesPerSecond = 4800.0 * 6;

// Keeps bulk IN transfers in flight on a claimed chip, each sent again as it ends, and reads
// their packets as the host does: data bytes and the line status.
class Reader
{
public:
    Reader(libusb_device_handle *handle, int transfers)
    {
        buffers_.resize(static_cast<size_t>(transfers), std::vector<uint8_t>(ReadSize));
        for (auto &buffer : buffers_) {
            libusb_transfer *transfer = libusb_alloc_transfer(0);
            libusb_fill_bulk_transfer(transfer, handle, ft232r::BulkIn, buffer.data(), ReadSize,
                                      &Reader::ended, this, 0);
            transfers_.push_back(transfer);
            if (libusb_submit_transfer(transfer) == 0)
                ++inFlight_;
        }
    }
    ~Reader()
    {
        for (libusb_transfer *transfer : transfers_)
            libusb_free_transfer(transfer);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    void stop(libusb_context *context)
    {
        stopping_ = true;
        for (libusb_transfer *transfer : transfers_)
            libusb_cancel_transfer(transfer);
        while (inFlight_ > 0) {
            timeval tick{0, 10000};
            libusb_handle_events_timeout_completed(context, &tick, nullptr);
        }
    }

    uint64_t dataBytes = 0;
    bool sawOverrun = false;
    int failures = 0;

private:
    static void LIBUSB_CALL ended(libusb_transfer *transfer)
    {
        auto &reader = *static_cast<Reader *>(transfer->user_data);
        --reader.inFlight_;
        if (transfer->status == LIBUSB_TRANSFER_COMPLETED)
            reader.take(transfer->buffer, transfer->actual_length);
        else if (transfer->status != LIBUSB_TRANSFER_CANCELLED)
            ++reader.failures;
        if (!reader.stopping_ && transfer->status == LIBUSB_TRANSFER_COMPLETED &&
            libusb_submit_transfer(transfer) == 0)
            ++reader.inFlight_;
    }
    void take(const uint8_t *bytes, int length)
    {
        for (int at = 0; at + 2 <= length; at += ft232r::PacketSize) {
            sawOverrun = sawOverrun || (bytes[at + 1] & ft232r::Overrun) != 0;
            dataBytes += static_cast<uint64_t>(std::min(ft232r::PacketSize, length - at) - 2);
        }
    }

    std::vector<std::vector<uint8_t>> buffers_;
    std::vector<libusb_transfer *> transfers_;
    int inFlight_ = 0;
    bool stopping_ = false;
};

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

class EmulatedFt232rTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sim::configure(sim::SimConfig{});
        emulator = std::make_unique<UsbEmulator>();
        ASSERT_TRUE(UsbEmulator::inMockEnvironment());
        ASSERT_EQ(libusb_init(&context), 0);
    }
    void TearDown() override
    {
        closeAll();
        emulator.reset();
        sim::reset();
    }
    void closeAll()
    {
        for (libusb_device_handle *handle : handles_)
            libusb_close(handle);
        handles_.clear();
        if (context)
            libusb_exit(context);
        context = nullptr;
    }
    // A fresh look at the bus, as a program that starts now has.
    void startAgain()
    {
        closeAll();
        ASSERT_EQ(libusb_init(&context), 0);
    }
    libusb_device_handle *open()
    {
        libusb_device_handle *handle =
            libusb_open_device_with_vid_pid(context, ft232r::VendorId, ft232r::ProductId);
        if (handle)
            handles_.push_back(handle);
        return handle;
    }
    // Opened and claimed as libftdi does it: the serial driver detached first.
    libusb_device_handle *openClaimed()
    {
        libusb_device_handle *handle = open();
        if (!handle)
            return nullptr;
        libusb_detach_kernel_driver(handle, 0);
        return libusb_claim_interface(handle, 0) == 0 ? handle : nullptr;
    }
    static int setLatency(libusb_device_handle *handle, int milliseconds)
    {
        return libusb_control_transfer(handle, LIBUSB_REQUEST_TYPE_VENDOR,
                                       EmulatedFt232r::SioSetLatencyTimer,
                                       static_cast<uint16_t>(milliseconds), 1, nullptr, 0,
                                       TimeoutMs);
    }
    static int readOnce(libusb_device_handle *handle, int &got)
    {
        std::vector<uint8_t> buffer(ReadSize);
        return libusb_bulk_transfer(handle, ft232r::BulkIn, buffer.data(), ReadSize, &got,
                                    TimeoutMs);
    }
    void runEvents(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            timeval tick{0, 10000};
            libusb_handle_events_timeout_completed(context, &tick, nullptr);
        }
    }
    void setUnplugged(bool unplugged)
    {
        sim::Faults faults = sim::faults(0);
        faults.unplugged = unplugged;
        sim::setFaults(0, faults);
        emulator->followModules();
    }

    std::unique_ptr<UsbEmulator> emulator;
    libusb_context *context = nullptr;

private:
    std::vector<libusb_device_handle *> handles_;
};

struct StallCase
{
    const char *name;
    int transfers;
    int latencyMs;
    bool loses;
};

class StalledReader : public EmulatedFt232rTest, public testing::WithParamInterface<StallCase>
{};

// The host reaps nothing for 50 ms every 200 ms. The chip fills the transfers still pending, then
// its 256 bytes (9 ms of the stream); what comes after is lost, and the host hears of it in the
// line status. A transfer lasts until it is full or the latency timer runs out, so a short
// timer wants many transfers in flight.
TEST_P(StalledReader, LosesBytesInTheChipOnlyWhenNoTransferIsLeftPending)
{
    libusb_device_handle *handle = openClaimed();
    ASSERT_TRUE(handle);
    ASSERT_EQ(setLatency(handle, GetParam().latencyMs), 0);
    Reader reader(handle, GetParam().transfers);
    emulator->chip(0)->stallReading(50ms, 200ms);
    runEvents(1s);
    const uint64_t dropped = emulator->bytesDropped(0);
    emulator->chip(0)->stallReading(0ms);
    reader.stop(context);

    EXPECT_EQ(reader.failures, 0);
    if (GetParam().loses) {
        EXPECT_GT(dropped, 0u);
        EXPECT_TRUE(reader.sawOverrun);
    } else {
        EXPECT_EQ(dropped, 0u);
        EXPECT_FALSE(reader.sawOverrun);
        EXPECT_GT(static_cast<double>(reader.dataBytes), StreamBytesPerSecond * 0.8);
    }
}

INSTANTIATE_TEST_SUITE_P(EmulatedFt232r, StalledReader,
                         testing::Values(StallCase{"one_transfer", 1, 16, true},
                                         StallCase{"four_long_transfers", 4, 16, false},
                                         StallCase{"eight_1ms_transfers", 8, 1, true}),
                         caseName<StallCase>);

struct FaultCase
{
    const char *name;
    EmulatedFt232r::InFault fault;
    int error;
};

class InjectedFault : public EmulatedFt232rTest, public testing::WithParamInterface<FaultCase>
{};

// One transfer fails; a stalled endpoint goes on failing until the host clears the halt.
TEST_P(InjectedFault, FailsTheNextReadOnce)
{
    libusb_device_handle *handle = openClaimed();
    ASSERT_TRUE(handle);
    int got = 0;
    ASSERT_EQ(readOnce(handle, got), 0);
    emulator->chip(0)->failNextIn(GetParam().fault);
    EXPECT_EQ(readOnce(handle, got), GetParam().error);
    if (GetParam().fault == EmulatedFt232r::InFault::Pipe) {
        EXPECT_EQ(readOnce(handle, got), LIBUSB_ERROR_PIPE);
        ASSERT_EQ(libusb_clear_halt(handle, ft232r::BulkIn), 0);
    }
    EXPECT_EQ(readOnce(handle, got), 0);
    EXPECT_GT(got, 2);
    EXPECT_EQ(readOnce(handle, got), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EmulatedFt232r, InjectedFault,
    testing::Values(FaultCase{"pipe", EmulatedFt232r::InFault::Pipe, LIBUSB_ERROR_PIPE},
                    FaultCase{"io", EmulatedFt232r::InFault::Io, LIBUSB_ERROR_IO},
                    FaultCase{"overflow", EmulatedFt232r::InFault::Overflow,
                              LIBUSB_ERROR_OVERFLOW}),
    caseName<FaultCase>);

// Each open of the node is a client of its own: one holds the interface, the other is refused
// (as the kernel answers EBUSY) until the first lets go, and the chip counts them as they go.
TEST_F(EmulatedFt232rTest, ASecondClientIsRefusedTheInterfaceUntilTheFirstReleasesIt)
{
    libusb_device_handle *first = openClaimed();
    ASSERT_TRUE(first);
    libusb_device_handle *second = open();
    ASSERT_TRUE(second);
    EXPECT_EQ(libusb_claim_interface(second, 0), LIBUSB_ERROR_BUSY);
    int got = 0;
    EXPECT_EQ(readOnce(second, got), LIBUSB_ERROR_IO); // how libusb reports a refused URB
    EXPECT_EQ(readOnce(first, got), 0);
    EXPECT_EQ(emulator->chip(0)->clients(), 2);

    ASSERT_EQ(libusb_release_interface(first, 0), 0);
    ASSERT_EQ(libusb_claim_interface(second, 0), 0);
    EXPECT_EQ(readOnce(second, got), 0);
    EXPECT_GT(got, 2);
    EXPECT_EQ(libusb_claim_interface(first, 0), LIBUSB_ERROR_BUSY);
    EXPECT_TRUE(sim::isOpen(0));

    closeAll();
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (emulator->chip(0)->clients() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(emulator->chip(0)->clients(), 0);
    EXPECT_FALSE(sim::isOpen(0));
}

// Each client reaps only its own transfers: one streams while another reads descriptors, and
// neither gets the other's.
TEST_F(EmulatedFt232rTest, EachClientReapsOnlyItsOwnTransfers)
{
    libusb_device_handle *streaming = openClaimed();
    ASSERT_TRUE(streaming);
    libusb_device_handle *asking = open();
    ASSERT_TRUE(asking);
    Reader reader(streaming, 4);
    unsigned char text[64];
    for (int i = 0; i < 100; ++i) {
        ASSERT_GT(libusb_get_string_descriptor_ascii(asking, ft232r::Product, text, sizeof text), 0)
            << i;
        runEvents(1ms);
    }
    const uint64_t before = reader.dataBytes;
    runEvents(400ms); // a transfer fills in about 140 ms
    EXPECT_GT(reader.dataBytes, before);
    reader.stop(context);
    EXPECT_EQ(reader.failures, 0);
}

// The kernel numbers devices 1 to 127 in turn, skipping those in use: a chip plugged in and out
// all day never runs out of addresses.
TEST_F(EmulatedFt232rTest, AddressesAreReusedOverManyPlugs)
{
    std::set<std::string> nodes{emulator->node(0)};
    for (int plug = 0; plug < 130; ++plug) {
        setUnplugged(true);
        setUnplugged(false);
        nodes.insert(emulator->node(0));
    }
    EXPECT_EQ(emulator->chipsMade(), 131);
    EXPECT_EQ(nodes.size(), static_cast<size_t>(UsbEmulator::LastAddress -
                                                UsbEmulator::FirstAddress + 1));
    EXPECT_EQ(*nodes.rbegin(), "/dev/bus/usb/001/127");
    ASSERT_NO_FATAL_FAILURE(startAgain());
    libusb_device_handle *handle = openClaimed();
    ASSERT_TRUE(handle);
    int got = 0;
    EXPECT_EQ(readOnce(handle, got), 0);
    EXPECT_EQ(emulator->failedPlugs(), 0);
}

// A plug that fails leaves nothing on its node: the next try takes the same address.
TEST_F(EmulatedFt232rTest, APlugThatFailsIsReportedAndTriedAgain)
{
    setUnplugged(true);
    emulator->failNextPlug();
    testing::internal::CaptureStderr();
    setUnplugged(false);
    emulator->followModules(); // the bus's own watcher may have tried first
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(emulator->failedPlugs(), 1);
    EXPECT_THAT(reported, testing::HasSubstr("a plug made to fail"));
    ASSERT_NE(emulator->chip(0), nullptr);
    EXPECT_EQ(emulator->node(0), "/dev/bus/usb/001/003");
    EXPECT_EQ(emulator->failedPlugs(), 1);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    libusb_device_handle *handle = openClaimed();
    ASSERT_TRUE(handle);
    int got = 0;
    EXPECT_EQ(readOnce(handle, got), 0);
}

// Without the rights to the node, libusb lists the chip but cannot open it: what a user meets
// without the udev rule. Root passes every permission, so the test takes an ordinary user's,
// who sees the bus as a program started by that user does.
TEST_F(EmulatedFt232rTest, ARefusedNodeIsListedButCannotBeOpenedByAnOrdinaryUser)
{
    closeAll();
    for (const bool refused : {true, false}) {
        ASSERT_TRUE(emulator->refuseAccess(0, refused));
        testsupport::OrdinaryFileUser user;
        SKIP_UNLESS_ORDINARY(user);
        ASSERT_EQ(libusb_init(&context), 0);
        libusb_device **list = nullptr;
        ASSERT_EQ(libusb_get_device_list(context, &list), 1);
        libusb_device_handle *handle = nullptr;
        EXPECT_EQ(libusb_open(list[0], &handle), refused ? LIBUSB_ERROR_ACCESS : 0);
        if (handle)
            libusb_close(handle);
        libusb_free_device_list(list, 1);
        closeAll();
    }
}

} // namespace

int main(int argc, char **argv)
{
    return testsupport::runUnderUsbEmulation(argc, argv);
}
