#ifndef TESTS_SUPPORT_UMOCKDEVPRELOAD_H
#define TESTS_SUPPORT_UMOCKDEVPRELOAD_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "tools/usbemulation/usbemulator.h"

namespace testsupport {

// The emulated bus reaches a process only through umockdev's preload library, which must be
// there from the process's start: runs this program again under it, unless it runs under it
// already (true). False when it cannot be run again; the caller then ends.
inline bool underUmockdevPreload(char **argv)
{
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "libumockdev-preload"))
        return true;
    setenv("LD_PRELOAD", usbemulation::UsbEmulator::preloadList().c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("cannot run again under umockdev's preload library");
    return false;
}

} // namespace testsupport

#endif
