/*
 * Tests UsbDevice against a scripted FakeLink, whose FakeChip is shared by the test and the link.
 * The chip holds the bytes waiting to be read, logs setup and purge calls and the written bytes,
 * and can be switched to unplugged, flooding or slow writes. The device's pump drives the link
 * through startReceiving and handleEvents, and each handleEvents call passes up to 248 waiting
 * bytes (or 62 when flooding) and any pending line errors to the sink. Tests poll queueStatus
 * through eventually until the pump has delivered. The Inside guard records how many callers are
 * in the link's write, purge and setup methods at once, so the concurrency test can check that the
 * device lets them in one at a time.
 */
#include "platform/ftd2xx/usbdevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "platform/ftd2xx/usbhealth.h"

namespace {

using namespace platform::ftd2xx;
using testing::ElementsAre;

// A scripted chip shared between the test and the link that the device owns.
struct FakeChip
{
    // Guards incoming, calls, written, unplugged, flood and lineErrors, which the test thread, the
    // pump and caller threads all touch.
    std::mutex mutex;
    std::deque<uint8_t> incoming; // bytes that arrive at the chip, handed out by reads
    // Setup and purge calls as text in the order made, such as "baud 921600" or "purge 3"; written
    // bytes go to written instead.
    std::vector<std::string> calls;
    std::string written;
    bool unplugged = false;
    bool flood = false; // every read brings bytes at once, as a chip under a fast stream does
    LineErrorCounts lineErrors; // flagged by the next read
    // Each write sleeps this long before taking the mutex, so a caller can hold the link while the
    // pump goes on reading.
    std::chrono::milliseconds writeTakes{0};
    // Returned by every setup call, so a test can check that the device passes the chip's status
    // back unchanged.
    FT_STATUS setupAnswer = FT_OK;
    // Callers now inside write, purge or setup; mostInside keeps the highest value seen, which
    // must stay 1.
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    // Counts every handleEvents call, including those that end at once on a cancel or unplug, so
    // tests can see the pump running or stopped.
    std::atomic<int> reads{0};
    std::atomic<bool> linkClosed{false};
    // Set when purge runs while receiving_ is still true, meaning a read was in flight.
    std::atomic<bool> purgedWhileReceiving{false};

    void arrive(const std::string &bytes)
    {
        std::lock_guard lock(mutex);
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    }
    void note(const std::string &call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }
    std::vector<std::string> callsSoFar()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class FakeLink final : public UsbLink
{
public:
    explicit FakeLink(std::shared_ptr<FakeChip> chip) : chip_(std::move(chip)) {}
    // Lets tests see that resetting the device destroyed the link.
    ~FakeLink() override { chip_->linkClosed = true; }

    FT_STATUS setBaudRate(uint32_t baudRate) override
    {
        return setup("baud " + std::to_string(baudRate));
    }
    FT_STATUS setDataCharacteristics(uint8_t bits, uint8_t stop, uint8_t parity) override
    {
        return setup("line " + std::to_string(bits) + std::to_string(stop) +
                     std::to_string(parity));
    }
    FT_STATUS setFlowControl(uint16_t flow, uint8_t, uint8_t) override
    {
        return setup("flow " + std::to_string(flow));
    }
    FT_STATUS setLatencyTimer(uint8_t ms) override
    {
        return setup("latency " + std::to_string(ms));
    }
    FT_STATUS write(const uint8_t *buffer, uint32_t length, uint32_t &written) override
    {
        // Inside is taken before the sleep, so a slow write shows inside == 1 for its whole
        // length; an unplugged chip answers FT_IO_ERROR and leaves written as it was.
        Inside inside(*chip_);
        std::this_thread::sleep_for(chip_->writeTakes);
        std::lock_guard lock(chip_->mutex);
        if (chip_->unplugged)
            return FT_IO_ERROR;
        chip_->written.append(reinterpret_cast<const char *>(buffer), length);
        written = length;
        return FT_OK;
    }
    FT_STATUS purge(uint32_t mask) override
    {
        Inside inside(*chip_);
        // Checked before the mutex: receiving_ is atomic and only cleared by handleEvents.
        if (receiving_)
            chip_->purgedWhileReceiving = true;
        std::lock_guard lock(chip_->mutex);
        if (mask & FT_PURGE_RX)
            chip_->incoming.clear();
        // The purge is logged even on an unplugged chip; only the returned status reflects the
        // unplug.
        chip_->calls.push_back("purge " + std::to_string(mask));
        return chip_->unplugged ? FT_IO_ERROR : FT_OK;
    }

    // The reads in flight: one call of handleEvents completes one of them.
    FT_STATUS startReceiving(ReceiveSink &sink) override
    {
        sink_ = &sink;
        // Clears a past cancel so a restart receives again.
        cancelling_ = false;
        receiving_ = true;
        return FT_OK;
    }
    // Only raises a flag: receiving() stays true until the next handleEvents call sees it.
    void cancelReceiving() override { cancelling_ = true; }
    bool receiving() const override { return receiving_; }
    void interruptEvents() override {}
    void handleEvents(std::chrono::milliseconds) override
    {
        // Counted first, so cancelled and unplugged calls count too.
        ++chip_->reads;
        if (cancelling_) {
            receiving_ = false;
            return;
        }
        std::string bytes;
        LineErrorCounts errors;
        {
            std::lock_guard lock(chip_->mutex);
            // An unplugged chip ends receiving and reports lost to the sink before anything is
            // read.
            if (chip_->unplugged) {
                receiving_ = false;
                sink_->lost();
                return;
            }
            if (chip_->flood) {
                // Flooding ignores incoming and delivers 62 bytes on every call, so the pump never
                // goes idle.
                bytes.assign(62, '\x55');
            } else {
                // At most 248 bytes per read: 100 waiting bytes come in one call, 300 in two (248,
                // then 52).
                const size_t got = std::min<size_t>(chip_->incoming.size(), 248);
                bytes.assign(chip_->incoming.begin(), chip_->incoming.begin() + got);
                chip_->incoming.erase(chip_->incoming.begin(), chip_->incoming.begin() + got);
            }
            // Moves the pending line errors out and leaves the chip's counts default-constructed,
            // so each set of flags is reported once.
            std::swap(errors, chip_->lineErrors);
        }
        // A read with line errors but no data still reaches the sink.
        if (!bytes.empty() || errors.total() > 0)
            sink_->received(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                            errors);
        if (bytes.empty()) // a real chip ends a read after its latency period
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

private:
    // Counts the threads inside the link at once: the device must let only one in.
    struct Inside
    {
        explicit Inside(FakeChip &chip) : chip_(chip)
        {
            // The loop raises mostInside to now; a failed compare_exchange_weak reloads most, and
            // the loop ends once mostInside already holds now or more.
            const int now = ++chip_.inside;
            int most = chip_.mostInside;
            while (now > most && !chip_.mostInside.compare_exchange_weak(most, now)) {
            }
        }
        ~Inside() { --chip_.inside; }
        FakeChip &chip_;
    };

    FT_STATUS setup(const std::string &call)
    {
        // Every setup call is logged and answered with setupAnswer while counted as inside the
        // link.
        Inside inside(*chip_);
        chip_->note(call);
        return chip_->setupAnswer;
    }

    std::shared_ptr<FakeChip> chip_;
    ReceiveSink *sink_ = nullptr;
    // Atomic because the pump writes it in handleEvents while caller threads read it in purge.
    std::atomic<bool> receiving_{false};
    std::atomic<bool> cancelling_{false};
};

// Waits for the pump to get somewhere; a deadline only keeps a broken pump from hanging the run.
template <typename Condition>
bool eventually(Condition condition)
{
    // Polls every millisecond; the ten seconds only bound a pump that never gets there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class UsbDeviceTest : public testing::Test
{
protected:
    // Declared before device_ so it exists when the device and its link are built; the test keeps
    // its share to script the chip afterwards.
    std::shared_ptr<FakeChip> chip_ = std::make_shared<FakeChip>();
    std::unique_ptr<UsbDevice> device_ =
        std::make_unique<UsbDevice>(std::make_unique<FakeLink>(chip_));

    uint32_t queued()
    {
        uint32_t count = 0;
        // A failed status is recorded as a test failure, and the count is still returned.
        EXPECT_EQ(device_->queueStatus(count), FT_OK);
        return count;
    }
    std::string readUpTo(uint32_t wanted)
    {
        std::string out(wanted, '\0');
        // Starts at 99 so the resize shows what read reported; the string is cut to the bytes
        // actually read.
        uint32_t got = 99;
        EXPECT_EQ(device_->read(out.data(), wanted, got), FT_OK);
        out.resize(got);
        return out;
    }
};

TEST_F(UsbDeviceTest, PumpedBytesAreQueuedAndReadWithoutWaiting)
{
    EXPECT_EQ(queued(), 0u);
    // An empty queue gives an empty read at once rather than waiting for bytes.
    EXPECT_EQ(readUpTo(10), "");
    chip_->arrive("?1.0\r");
    chip_->arrive(std::string(95, 'x'));
    // The two arrivals may come in one read or two; only the total of 5 + 95 is awaited.
    ASSERT_TRUE(eventually([&] { return queued() == 100; }));
    EXPECT_EQ(readUpTo(5), "?1.0\r");
    // Reading 5 takes the oldest five and leaves the other 95 queued.
    EXPECT_EQ(queued(), 95u);
    EXPECT_EQ(readUpTo(1000), std::string(95, 'x'));
    EXPECT_EQ(readUpTo(1000), "");
}

TEST_F(UsbDeviceTest, SetupAndWritesReachTheChipWithItsAnswers)
{
    EXPECT_EQ(device_->setBaudRate(921600), FT_OK);
    EXPECT_EQ(device_->setDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
    EXPECT_EQ(device_->setFlowControl(FT_FLOW_NONE, 0, 0), FT_OK);
    EXPECT_EQ(device_->setLatencyTimer(1), FT_OK);
    // From here every setup call answers this status, and the device hands it back.
    chip_->setupAnswer = FT_INVALID_BAUD_RATE;
    EXPECT_EQ(device_->setBaudRate(7), FT_INVALID_BAUD_RATE);
    EXPECT_THAT(chip_->callsSoFar(),
                ElementsAre("baud 921600", "line 800", "flow 0", "latency 1", "baud 7"));

    uint32_t written = 99;
    EXPECT_EQ(device_->write("!001:GAIN?\r", 11, written), FT_OK);
    EXPECT_EQ(written, 11u);
    // A zero-length write with no buffer succeeds and reports 0 written.
    EXPECT_EQ(device_->write(nullptr, 0, written), FT_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(chip_->written, "!001:GAIN?\r");
}

TEST_F(UsbDeviceTest, PurgeEmptiesTheQueueAndTheChip)
{
    chip_->arrive("stale stream bytes");
    ASSERT_TRUE(eventually([&] { return queued() == 18; }));

    EXPECT_EQ(device_->purge(FT_PURGE_TX), FT_OK); // transmit only: received bytes stay
    EXPECT_EQ(queued(), 18u);
    EXPECT_EQ(device_->purge(FT_PURGE_RX | FT_PURGE_TX), FT_OK);
    EXPECT_EQ(queued(), 0u);
    // A purge with no mask bits does not reach the chip: the log shows only the two purges above.
    EXPECT_EQ(device_->purge(0), FT_OK);
    EXPECT_THAT(chip_->callsSoFar(), ElementsAre("purge 2", "purge 3"));

    chip_->arrive("12.5\r"); // what comes after the purge is kept
    ASSERT_TRUE(eventually([&] { return queued() == 5; }));
    EXPECT_EQ(readUpTo(64), "12.5\r");
}

TEST_F(UsbDeviceTest, UnpluggedDeviceAnswersIoErrorToEveryCall)
{
    chip_->arrive("abc");
    ASSERT_TRUE(eventually([&] { return queued() == 3; }));
    {
        std::lock_guard lock(chip_->mutex);
        // Set under the chip's mutex because handleEvents reads it under the same lock.
        chip_->unplugged = true;
    }
    // The device learns of the loss through the sink's lost call on the pump's next read.
    ASSERT_TRUE(eventually([&] { return device_->isLost(); }));
    const size_t callsBefore = chip_->callsSoFar().size();

    // Starts at 99 so each failing call can be seen to zero the count.
    uint32_t count = 99;
    EXPECT_EQ(device_->queueStatus(count), FT_IO_ERROR);
    EXPECT_EQ(count, 0u);
    char buffer[8];
    EXPECT_EQ(device_->read(buffer, sizeof buffer, count), FT_IO_ERROR);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(device_->write("x", 1, count), FT_IO_ERROR);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(device_->setBaudRate(921600), FT_IO_ERROR);
    EXPECT_EQ(device_->setDataCharacteristics(8, 0, 0), FT_IO_ERROR);
    EXPECT_EQ(device_->setFlowControl(0, 0, 0), FT_IO_ERROR);
    EXPECT_EQ(device_->setLatencyTimer(1), FT_IO_ERROR);
    EXPECT_EQ(device_->purge(FT_PURGE_RX | FT_PURGE_TX), FT_IO_ERROR);
    // Once lost, the device answers every call itself without calling the link's setup or purge.
    EXPECT_EQ(chip_->callsSoFar().size(), callsBefore); // nothing more goes to the gone chip

    const int readsSoFar = chip_->reads;
    device_.reset(); // closing a lost device still joins cleanly
    EXPECT_TRUE(chip_->linkClosed);
    EXPECT_EQ(chip_->reads, readsSoFar); // the pump stopped reading once the chip was gone
}

// Commands from two threads while the pump reads flat out: every call gets through, the link
// never serves two callers at once, no purge of the chip runs while a read is in flight, and
// closing stops the pump before the link goes.
TEST_F(UsbDeviceTest, CallsTakeTurnsWithABusyPumpAndCloseJoinsIt)
{
    // Every read now returns 62 bytes, keeping the pump busy throughout.
    chip_->flood = true;
    // Waits until the pump is reading before the commands start competing with it.
    ASSERT_TRUE(eventually([&] { return chip_->reads > 10; }));
    auto commands = [&] {
        for (int i = 0; i < 300; ++i) {
            uint32_t written = 0;
            EXPECT_EQ(device_->write("!001:OVAL?\r", 11, written), FT_OK);
            EXPECT_EQ(device_->setLatencyTimer(1), FT_OK);
            EXPECT_EQ(device_->purge(FT_PURGE_RX), FT_OK);
        }
    };
    std::thread other(commands);
    commands();
    other.join();
    // Two threads of 300 writes of 11 bytes each: 6600 bytes, none lost.
    EXPECT_EQ(chip_->written.size(), 600u * 11);
    // handleEvents takes no Inside guard, so this checks only that writes, purges and setup calls
    // never overlapped each other.
    EXPECT_EQ(chip_->mostInside, 1);
    // receiving_ drops only inside handleEvents after cancelReceiving, so this holds only if each
    // purge waits for the pump to see its cancel.
    EXPECT_FALSE(chip_->purgedWhileReceiving);

    device_.reset();
    EXPECT_TRUE(chip_->linkClosed);
    // No caller is left inside the link once the device is gone.
    EXPECT_EQ(chip_->inside, 0);
}

// A caller that holds the link (a slow write, or a command waiting for its reply) does not keep
// the chip from being read: its bytes reach the queue meanwhile.
TEST_F(UsbDeviceTest, BytesArriveWhileACallerHoldsTheLink)
{
    // Long enough that the pump must deliver the reply while the write is still in progress.
    chip_->writeTakes = std::chrono::milliseconds(500);
    std::atomic<bool> writing{true};
    std::thread caller([&] {
        uint32_t written = 0;
        EXPECT_EQ(device_->write("!001:", 5, written), FT_OK);
        writing = false;
    });
    // Only callers are counted, so inside == 1 means the write is under way.
    ASSERT_TRUE(eventually([&] { return chip_->inside == 1; }));
    chip_->arrive("12.5\r");
    // The wait ends when the bytes are queued or when the write ends; the next check shows it was
    // the bytes, while the write still ran.
    EXPECT_TRUE(eventually([&] { return queued() == 5 || !writing; }));
    EXPECT_TRUE(writing);
    caller.join();
    EXPECT_EQ(readUpTo(64), "12.5\r");
}

TEST_F(UsbDeviceTest, LineErrorsAreCountedByTheDeviceAndTheLayer)
{
    HxrUsbHealth before{};
    // The health counters are shared by the whole layer and raised by other tests too, so only
    // differences are compared.
    hxrusb_health(&before);
    {
        std::lock_guard lock(chip_->mutex);
        // In order overruns, parity, framing and breaks, as the health fields checked below show.
        chip_->lineErrors = LineErrorCounts{2, 1, 0, 1};
    }
    // The byte gives the wait below something to see once the read carrying the errors is done.
    chip_->arrive("x");
    ASSERT_TRUE(eventually([&] { return queued() == 1; }));
    EXPECT_EQ(device_->lineErrors(), (LineErrorCounts{2, 1, 0, 1}));
    HxrUsbHealth after{};
    hxrusb_health(&after);
    EXPECT_EQ(after.overruns - before.overruns, 2u);
    EXPECT_EQ(after.parityErrors - before.parityErrors, 1u);
    EXPECT_EQ(after.framingErrors - before.framingErrors, 0u);
    EXPECT_EQ(after.breaks - before.breaks, 1u);
}

// A reader that stops reading: what does not fit the queue is dropped and counted as lost.
TEST(UsbDeviceQueue, BytesThatDoNotFitAreCountedAsDropped)
{
    auto chip = std::make_shared<FakeChip>();
    HxrUsbHealth before{};
    hxrusb_health(&before);
    // The second argument limits the queue to 8 bytes, so 4 of the 12 that arrive have no room.
    UsbDevice device(std::make_unique<FakeLink>(chip), 8);
    chip->arrive("0123456789ab");
    ASSERT_TRUE(eventually([&] {
        HxrUsbHealth now{};
        hxrusb_health(&now);
        // Waits on the drop count because the queue fills to 8 long before all 12 bytes arrive.
        return now.droppedBytes - before.droppedBytes == 4;
    }));
    std::string out(16, '\0');
    uint32_t got = 0;
    ASSERT_EQ(device.read(out.data(), 16, got), FT_OK);
    // The oldest bytes are kept; the ones that came after the queue was full are the ones dropped.
    EXPECT_EQ(out.substr(0, got), "01234567");
}

} // namespace
