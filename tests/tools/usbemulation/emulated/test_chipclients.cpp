// Programs on an emulated chip, each in a process of its own as a user runs them: one killed
// while it streams leaves the chip to the next, and one started beside a streaming one is
// refused the chip while the first streams on.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include "platform/ftd2xx/sim/simmodule.h"
#include "support/emulatedusbmain.h"
#include "tools/usbemulation/usbemulator.h"

namespace {

namespace sim = platform::ftd2xx::sim;
using namespace std::chrono_literals;
using usbemulation::UsbEmulator;

// hxr-test-streamer on the emulated bus: it inherits umockdev's preload library and the testbed.
class Streamer
{
public:
    Streamer()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HXR_FTDI"), QStringLiteral("usb"));
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationDirPath() +
                       QStringLiteral("/hxr-test-streamer"));
    }
    ~Streamer()
    {
        if (process_.state() != QProcess::NotRunning)
            killNow();
    }
    Streamer(const Streamer &) = delete;
    Streamer &operator=(const Streamer &) = delete;

    // The readings it reported last.
    long readings()
    {
        output_ += process_.readAllStandardOutput().toStdString();
        static const QRegularExpression last(QStringLiteral("readings (\\d+)\\n(?!.*readings)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        const auto match = last.match(QString::fromStdString(output_));
        return match.hasMatch() ? match.captured(1).toLong() : 0;
    }
    bool waitForReadings(long atLeast, std::chrono::milliseconds limit = 30s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (readings() < atLeast && std::chrono::steady_clock::now() < end &&
               process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(50);
        return readings() >= atLeast;
    }
    // As kill -9 does: nothing of the program runs after it.
    void killNow()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool waitForExit() { return process_.waitForFinished(60000); }
    int exitCode() const { return process_.exitCode(); }
    std::string errors() { return process_.readAllStandardError().toStdString(); }
    std::string output() const { return output_; }

private:
    QProcess process_;
    std::string output_;
};

class ChipClients : public testing::Test
{
protected:
    void SetUp() override
    {
        sim::configure(sim::SimConfig{});
        emulator = std::make_unique<UsbEmulator>();
        ASSERT_TRUE(UsbEmulator::inMockEnvironment());
    }
    void TearDown() override
    {
        emulator.reset();
        sim::reset();
    }
    // The chip lets go of the module once its program's connection has ended.
    static bool moduleClosedSoon()
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (sim::isOpen(0) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return !sim::isOpen(0);
    }

    std::unique_ptr<UsbEmulator> emulator;
};

TEST_F(ChipClients, AProgramKilledWhileItStreamsLeavesTheChipToTheNext)
{
    for (int round = 1; round <= 10; ++round) {
        Streamer program;
        ASSERT_TRUE(program.waitForReadings(500))
            << "round " << round << ": " << program.output() << program.errors();
        program.killNow();
        ASSERT_TRUE(moduleClosedSoon()) << "round " << round;
    }
    EXPECT_EQ(emulator->chip(0)->clients(), 0);
    Streamer last;
    EXPECT_TRUE(last.waitForReadings(500)) << last.output() << last.errors();
}

TEST_F(ChipClients, ASecondProgramIsRefusedTheChipWhileTheFirstStreamsOn)
{
    Streamer first;
    ASSERT_TRUE(first.waitForReadings(500)) << first.output() << first.errors();
    Streamer second;
    ASSERT_TRUE(second.waitForExit());
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_THAT(second.errors(), testing::HasSubstr("No handle"));
    const long before = first.readings();
    EXPECT_TRUE(first.waitForReadings(before + 2000)) << first.output() << first.errors();
}

} // namespace

int main(int argc, char **argv)
{
    return testsupport::runUnderUsbEmulation(argc, argv);
}
