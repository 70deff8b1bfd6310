#ifndef TESTS_SUPPORT_EMULATEDUSBMAIN_H
#define TESTS_SUPPORT_EMULATEDUSBMAIN_H

#include <cstdlib>

#include <QCoreApplication>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include "tools/usbemulation/usbemulator.h"

namespace testsupport {

// The main of a test executable over emulated USB chips: the tests run again under umockdev's
// preload library, through which alone they see the bus.
inline int runUnderUsbEmulation(int argc, char **argv)
{
    if (!usbemulation::UsbEmulator::runUnderPreload(argv))
        return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport

#endif
