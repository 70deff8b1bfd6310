#ifndef TESTS_SUPPORT_EMULATEDUSBMAIN_H
#define TESTS_SUPPORT_EMULATEDUSBMAIN_H

// The main of a test executable over emulated USB chips. The emulated bus reaches the process
// only through umockdev's preload library, which must be there from the start: the tests run
// again under it.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QStandardPaths>

#include <unistd.h>

#include <gmock/gmock.h>

#include "tools/usbemulation/usbemulator.h"

namespace testsupport {

inline int runUnderUsbEmulation(int argc, char **argv)
{
    const char *preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libumockdev-preload")) {
        setenv("LD_PRELOAD", usbemulation::UsbEmulator::preloadList().c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("cannot run again under umockdev's preload library");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport

#endif
