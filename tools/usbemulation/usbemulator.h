#ifndef TOOLS_USBEMULATION_USBEMULATOR_H
#define TOOLS_USBEMULATION_USBEMULATOR_H

// A USB bus with one emulated FT232R for every simulated module of the process (umockdev): the
// real libusb and libftdi1 find, open and drive the chips through the kernel's usbdevfs
// interface. The chips follow their modules' "unplugged" fault: an unplugged module's chip
// leaves the bus with a remove event, a plugged-in one comes back as a new device at the next
// free address (2 to 127, in turn, as the kernel numbers them). A chip that cannot be plugged in
// is reported on stderr and tried again; the bus goes on.
//
// While an emulator exists, every process that runs under umockdev's preload library with
// UMOCKDEV_DIR = rootDirectory() sees its bus instead of the real one: this process too, when it
// was started under the preload (see inMockEnvironment()).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/usbemulation/emulatedft232r.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace platform::ftd2xx::sim {
class SimDevice;
}

namespace usbemulation {

struct ChipGate; // a handler's way to its chip

class UsbEmulator
{
public:
    // How often the chips look at their modules' faults (and at HXR_SIM_CONTROL).
    static constexpr std::chrono::milliseconds FollowPeriod{10};
    static constexpr int FirstAddress = 2, LastAddress = 127;

    // Puts the chips of the simulated modules there are now on the bus.
    UsbEmulator();
    ~UsbEmulator();
    UsbEmulator(const UsbEmulator &) = delete;
    UsbEmulator &operator=(const UsbEmulator &) = delete;

    // True when this process runs under umockdev's preload library and sees an emulated bus.
    static bool inMockEnvironment();
    // LD_PRELOAD for a process that is to see the emulated bus: umockdev's library, after the
    // AddressSanitizer runtime when this program has one (it must come first), before what
    // LD_PRELOAD held already.
    static std::string preloadList();
    // The emulated bus reaches a process only through umockdev's preload library, which must be
    // there from the process's start: runs this program again under it (preloadList()), unless
    // it runs under it already (true). False, said on stderr, when it cannot be run again.
    static bool runUnderPreload(char **argv);

    std::string rootDirectory() const;
    // Plugs the chips in or out to match their modules now, rather than within FollowPeriod.
    void followModules();
    // The SIO requests the chip of a module (numbered from 0) has taken since it was plugged in.
    std::vector<EmulatedFt232r::SioRequest> sioRequests(int module) const;
    // Serial bytes the chips of a module have handed to the host, unplugged ones included.
    uint64_t bytesToHost(int module) const;
    // Serial bytes the chips of a module lost because their receive buffers were full.
    uint64_t bytesDropped(int module) const;
    // The chip of a module on the bus now, else null. A chip lives as long as the emulator.
    EmulatedFt232r *chip(int module) const;
    // The device node of that chip ("/dev/bus/usb/001/002"), else empty.
    std::string node(int module) const;
    // The chip's node refuses to be opened by anyone but root, as a chip without the udev rule
    // does (EACCES, which libusb answers with LIBUSB_ERROR_ACCESS), or is open to all again.
    // It holds for the module's later chips too. False when the node's rights cannot be set.
    bool refuseAccess(int module, bool refused);
    // How many chips have been on the bus, unplugged ones included.
    int chipsMade() const;
    // How often plugging a chip in failed (each streak of failures counted once).
    int failedPlugs() const;
    // For tests: the next plug fails after its node is set up, as a refused device would.
    void failNextPlug();

private:
    struct Slot
    {
        std::shared_ptr<platform::ftd2xx::sim::SimDevice> module;
        EmulatedFt232r *chip = nullptr; // on the bus now, else null
        std::vector<const EmulatedFt232r *> chips; // every one the module has had
        std::string sysPath;
        std::string node; // of the chip on the bus now
        bool refused = false;
        bool failing = false; // the last plug failed
    };
    struct Attached
    {
        std::unique_ptr<EmulatedFt232r> chip;
        UMockdevIoctlBase *handler;
        ChipGate *gate; // the handler's way to the chip, freed with the handler's connection
        std::string node;
        bool onNode; // attached to its node now
    };

    void plugLocked(Slot &slot);
    void tryPlugLocked(Slot &slot);
    int takeAddressLocked();
    void releaseBus();
    void unplugLocked(Slot &slot);
    bool applyAccessLocked(const Slot &slot);
    // Every chip a module has had (they live as long as the emulator).
    std::vector<const EmulatedFt232r *> chipsOf(int module) const;
    void watch();

    UMockdevTestbed *testbed_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<Attached> attached_; // every chip made, kept until the testbed is gone
    int nextAddress_ = FirstAddress;
    int failedPlugs_ = 0;
    bool failNextPlug_ = false;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread watcher_;
};

} // namespace usbemulation

#endif
