// The USB layer's pump with a module open over an emulated FT232R: the CPU of its own thread,
// idle and while the module streams, against a plain loop of one synchronous libusb bulk read
// at a time on the same emulated chip, measured in the same run. Only the reading threads are
// timed (from the kernel's per-thread run time): the emulator's work, on umockdev's threads,
// is not the pump's.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <ftdi.h>
#include <libusb.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/ftd2xx/backend.h"
#include "platform/ftd2xx/sim/simmodule.h"
#include "platform/ftd2xx/usbdevice.h"
#include "platform/ftd2xx/usbhealth.h"
#include "tools/usbemulation/usbemulator.h"

namespace {

namespace sim = platform::ftd2xx::sim;
namespace usb = platform::ftd2xx;
using namespace std::chrono_literals;

constexpr auto Span = 3s;
const std::string StartStream = "!001:RST\r";
const std::string StopStream = "!001:\r";

// CPU seconds a thread of this process has run, from the scheduler's own count.
double threadCpuSeconds(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    double nanoseconds = 0;
    stat >> nanoseconds;
    return nanoseconds * 1e-9;
}

long ownTid()
{
    return static_cast<long>(syscall(SYS_gettid));
}

// The thread of this process with the given name; 0 when there is none.
long threadNamed(const char *name)
{
    for (const QString &entry : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
        std::ifstream comm(("/proc/self/task/" + entry + "/comm").toStdString());
        std::string line;
        if (std::getline(comm, line) && line == name)
            return entry.toLong();
    }
    return 0;
}

struct Figures
{
    double idle = 0, streaming = 0; // CPU seconds per second of the reading thread
    uint64_t bytes = 0;             // received while streaming
};
Figures pump, reference;

// CPU seconds per second that `tid` runs over `span`.
double cpuShare(long tid, std::chrono::milliseconds span)
{
    const double before = threadCpuSeconds(tid);
    std::this_thread::sleep_for(span);
    return (threadCpuSeconds(tid) - before) / std::chrono::duration<double>(span).count();
}

void write(usb::Device &device, const std::string &frame)
{
    uint32_t written = 0;
    device.write(frame.data(), static_cast<uint32_t>(frame.size()), written);
}

void usbPump(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<usb::Device> device;
        if (usb::activeBackend().open(0, device) != FT_OK) {
            state.SkipWithError("the emulated chip does not open");
            return;
        }
        device->setBaudRate(921600);
        device->setLatencyTimer(1);
        // The module streams from power-up: command mode first, for a quiet chip.
        write(*device, StopStream);
        std::this_thread::sleep_for(100ms);
        device->purge(FT_PURGE_RX | FT_PURGE_TX);
        const long tid = threadNamed(usb::UsbDevice::PumpThreadName);
        pump.idle = cpuShare(tid, Span);
        write(*device, StartStream);
        pump.streaming = cpuShare(tid, Span);
        uint32_t queued = 0; // nobody reads the queue: it holds what came
        device->queueStatus(queued);
        pump.bytes = queued;
        write(*device, StopStream);
    }
    state.counters["idle_cpu"] = pump.idle;
    state.counters["streaming_cpu"] = pump.streaming;
}

// The reference: libftdi opens the chip, one thread reads with one blocking bulk transfer at a
// time and counts the bytes, nothing more.
void oneTransferLoop(benchmark::State &state)
{
    for (auto _ : state) {
        ftdi_context *context = ftdi_new();
        if (!context || ftdi_usb_open(context, 0x0403, 0x6001) != 0) {
            state.SkipWithError("the emulated chip does not open");
            ftdi_free(context);
            return;
        }
        ftdi_set_baudrate(context, 921600);
        ftdi_set_latency_timer(context, 1);
        ftdi_write_data(context, reinterpret_cast<const unsigned char *>(StopStream.data()),
                        static_cast<int>(StopStream.size()));
        std::atomic<bool> stop{false};
        std::atomic<long> readerTid{0};
        std::atomic<uint64_t> bytes{0};
        std::thread reader([&] {
            readerTid = ownTid();
            std::vector<unsigned char> buffer(4096);
            while (!stop) {
                int got = 0;
                libusb_bulk_transfer(context->usb_dev, static_cast<unsigned char>(context->out_ep),
                                     buffer.data(), static_cast<int>(buffer.size()), &got, 100);
                bytes += static_cast<uint64_t>(got);
            }
        });
        while (readerTid == 0)
            std::this_thread::sleep_for(1ms);
        reference.idle = cpuShare(readerTid, Span);
        ftdi_write_data(context, reinterpret_cast<const unsigned char *>(StartStream.data()),
                        static_cast<int>(StartStream.size()));
        const uint64_t before = bytes;
        reference.streaming = cpuShare(readerTid, Span);
        reference.bytes = bytes - before;
        ftdi_write_data(context, reinterpret_cast<const unsigned char *>(StopStream.data()),
                        static_cast<int>(StopStream.size()));
        stop = true;
        reader.join();
        ftdi_usb_close(context);
        ftdi_free(context);
    }
    state.counters["idle_cpu"] = reference.idle;
    state.counters["streaming_cpu"] = reference.streaming;
}

BENCHMARK(usbPump)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(oneTransferLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double ratio(double mine, double theirs)
{
    return theirs > 0 ? mine / theirs : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!usbemulation::UsbEmulator::runUnderPreload(argv))
        return 1;
    QCoreApplication app(argc, argv);
    sim::configure(sim::SimConfig{});
    const auto emulator = std::make_unique<usbemulation::UsbEmulator>();
    usb::setActiveBackend(usb::makeUsbBackend());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HxrUsbHealth health{};
    hxrusb_health(&health);
    std::printf("usbpump: pump thread %.2f %% of a core idle, %.2f %% streaming (%llu bytes in "
                "%lld s); overruns %llu\n",
                pump.idle * 100, pump.streaming * 100, static_cast<unsigned long long>(pump.bytes),
                static_cast<long long>(Span.count()),
                static_cast<unsigned long long>(health.overruns));
    std::printf("usbpump: one-transfer loop %.2f %% idle, %.2f %% streaming (%llu bytes in %lld "
                "s)\n",
                reference.idle * 100, reference.streaming * 100,
                static_cast<unsigned long long>(reference.bytes),
                static_cast<long long>(Span.count()));
    std::printf("usbpump: pump / one-transfer loop: idle %.2f, streaming %.2f\n",
                ratio(pump.idle, reference.idle), ratio(pump.streaming, reference.streaming));
    usb::setActiveBackend(nullptr);
    return 0;
}
