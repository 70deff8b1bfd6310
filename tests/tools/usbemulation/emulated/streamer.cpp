// hxr-test-streamer: opens the module through the driver library as the toolkit does, starts the
// stream and prints "readings N" every 50 ms until it is stopped. Exits 3 when no module is
// found, 2 when the stream cannot be started.

#include <atomic>
#include <cstdio>

#include <QCoreApplication>
#include <QTimer>

#include "hxrdrv.h"

namespace {

std::atomic<long> readings{0};

void onReading(int32_t channel, float)
{
    if (channel != 0)
        ++readings;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HXRReadingProc procedure = &onReading;
    CLOSEPORT();
    INITIALISE(&procedure);
    OPENPORT();
    if (DEVICECOUNT() < 1) {
        std::fprintf(stderr, "no module\n");
        return 3;
    }
    COMMANDMODE();
    if (EXECUTECOMMAND("RST") != HXR_OK) {
        std::fprintf(stderr, "the stream does not start\n");
        CLOSEPORT();
        return 2;
    }
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [] {
        std::printf("readings %ld\n", readings.load());
        std::fflush(stdout);
    });
    report.start(50);
    return QCoreApplication::exec();
}
