#include "tools/usbemulation/usbemulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <umockdev.h>

#include "platform/ftd2xx/sim/simdevice.h"
#include "platform/ftd2xx/sim/simmodule.h"
#include "tools/usbemulation/ft232rdescriptors.h"

namespace usbemulation {

namespace {

namespace sim = platform::ftd2xx::sim;

std::string hex(const std::vector<uint8_t> &bytes)
{
    std::string text;
    char pair[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// The udev and sysfs view of one chip, in umockdev's text form.
std::string describeDevice(const std::string &sysPath, int address, const std::string &product,
                           const std::string &serial)
{
    char padded[8];
    std::snprintf(padded, sizeof padded, "%03d", address);
    const std::string node = std::string("bus/usb/001/") + padded;
    const std::string number = std::to_string(address);
    return "P: " + sysPath.substr(4) + "\nN: " + node +
           "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: DEVNAME=/dev/" + node +
           "\nE: BUSNUM=001\nE: DEVNUM=" + padded + "\nE: PRODUCT=403/6001/600" +
           "\nA: busnum=1\\n\nA: devnum=" + number + "\\n\nA: bConfigurationValue=1\\n" +
           "\nA: speed=12\\n\nA: idVendor=0403\\n\nA: idProduct=6001\\n\nA: bcdDevice=0600\\n" +
           "\nA: manufacturer=FTDI\\n\nA: product=" + product + "\\n\nA: serial=" + serial +
           "\\n\nH: descriptors=" + hex(ft232r::sysfsDescriptors()) + "\n";
}

} // namespace

// umockdev may still be calling a handler when the bus lets go of its chip (its worker thread
// serves every node and outlives the testbed for a moment). The handler reaches the chip only
// through the gate, which the bus closes first; the gate itself lives as long as the handler's
// connection, which umockdev keeps while it calls it.
struct ChipGate
{
    std::mutex mutex;
    EmulatedFt232r *chip = nullptr;
};

namespace {

// A node whose chip is gone answers as an unplugged device.
gboolean onIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer gate)
{
    auto &open = *static_cast<ChipGate *>(gate);
    std::lock_guard lock(open.mutex);
    if (open.chip)
        open.chip->handleIoctl(client);
    else
        umockdev_ioctl_client_complete(client, -1, ENODEV);
    return TRUE;
}

void freeGate(gpointer gate, GClosure *)
{
    std::unique_ptr<ChipGate>(static_cast<ChipGate *>(gate)).reset();
}

void closeGate(UMockdevIoctlBase *handler, ChipGate *gate)
{
    {
        std::lock_guard lock(gate->mutex);
        gate->chip = nullptr;
    }
    g_signal_handlers_disconnect_by_data(handler, gate);
}

// umockdev complains when it frees a client that died in the middle of a call, which is how a
// killed program ends here; every other message passes on.
void quietenKilledClients()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_log_set_handler(
            nullptr, G_LOG_LEVEL_CRITICAL,
            [](const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer) {
                if (!std::strstr(message, "Destroying IoctlClient with open stream"))
                    g_log_default_handler(domain, level, message, nullptr);
            },
            nullptr);
    });
}

std::string nodeOf(int address)
{
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", address);
    return node;
}

} // namespace

UsbEmulator::UsbEmulator() : testbed_(umockdev_testbed_new())
{
    if (!testbed_)
        throw std::runtime_error("umockdev cannot make a testbed");
    quietenKilledClients();
    sim::followControlFile(); // a module it pulls out is not there from the start
    std::lock_guard lock(mutex_);
    const int count = sim::moduleCount();
    slots_.resize(static_cast<size_t>(count));
    try {
        for (int i = 0; i < count; ++i) {
            Slot &slot = slots_[static_cast<size_t>(i)];
            slot.module = sim::moduleAt(i);
            slot.sysPath = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(i + 1);
            if (!slot.module->unplugged())
                plugLocked(slot);
        }
    } catch (...) {
        releaseBus();
        throw;
    }
    watcher_ = std::thread([this] { watch(); });
}

UsbEmulator::~UsbEmulator()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    watcher_.join();
    releaseBus();
}

void UsbEmulator::releaseBus()
{
    for (const Attached &attached : attached_) {
        if (attached.onNode)
            umockdev_testbed_detach_ioctl(testbed_, attached.node.c_str(), nullptr);
        closeGate(attached.handler, attached.gate);
    }
    g_object_unref(testbed_);
    for (Attached &attached : attached_) {
        g_object_unref(attached.handler);
        attached.chip.reset();
    }
}

bool UsbEmulator::inMockEnvironment()
{
    return umockdev_in_mock_environment();
}

std::string UsbEmulator::preloadList()
{
    std::string list;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/libasan.so"))
                *static_cast<std::string *>(found) = info->dlpi_name;
            return 0;
        },
        &list);
    list += list.empty() ? "libumockdev-preload.so.0" : ":libumockdev-preload.so.0";
    if (const char *earlier = std::getenv("LD_PRELOAD"); earlier && *earlier)
        list += std::string(":") + earlier;
    return list;
}

bool UsbEmulator::runUnderPreload(char **argv)
{
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "libumockdev-preload"))
        return true;
    setenv("LD_PRELOAD", preloadList().c_str(), 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "%s: cannot run again under umockdev's preload library: %s\n",
                 program_invocation_short_name, std::strerror(errno));
    return false;
}

std::string UsbEmulator::rootDirectory() const
{
    gchar *root = umockdev_testbed_get_root_dir(testbed_);
    std::string text = root;
    g_free(root);
    return text;
}

// The kernel's way: the address after the last one given that no device holds now.
int UsbEmulator::takeAddressLocked()
{
    for (int tries = FirstAddress; tries <= LastAddress; ++tries) {
        const int address = nextAddress_;
        nextAddress_ = address == LastAddress ? FirstAddress : address + 1;
        const std::string node = nodeOf(address);
        const bool taken = std::any_of(slots_.begin(), slots_.end(), [&](const Slot &slot) {
            return slot.chip && slot.node == node;
        });
        if (!taken)
            return address;
    }
    throw std::runtime_error("no USB address is free");
}

void UsbEmulator::plugLocked(Slot &slot)
{
    const int address = takeAddressLocked();
    const std::string node = nodeOf(address);
    const std::string serial = std::to_string(slot.module->serial());
    Attached attached{std::make_unique<EmulatedFt232r>(slot.module, serial),
                      umockdev_ioctl_base_new(), nullptr, node, false};
    attached.gate = std::make_unique<ChipGate>().release();
    attached.gate->chip = attached.chip.get();
    g_signal_connect_data(attached.handler, "handle-ioctl", G_CALLBACK(onIoctl), attached.gate,
                          freeGate, GConnectFlags{});
    GError *error = nullptr;
    // The node answers before udev announces it, so that an open right after "add" works.
    attached.onNode = umockdev_testbed_attach_ioctl(testbed_, node.c_str(), attached.handler,
                                                    &error);
    if (attached.onNode && failNextPlug_)
        error = g_error_new_literal(G_FILE_ERROR, G_FILE_ERROR_FAILED, "a plug made to fail");
    else if (attached.onNode)
        umockdev_testbed_add_from_string(
            testbed_,
            describeDevice(slot.sysPath, address, slot.module->description(), serial).c_str(),
            &error);
    failNextPlug_ = false;
    if (error) {
        const std::string message = error->message;
        g_clear_error(&error);
        if (attached.onNode)
            umockdev_testbed_detach_ioctl(testbed_, node.c_str(), nullptr);
        closeGate(attached.handler, attached.gate);
        g_object_unref(attached.handler);
        // The address was never used: the next chip takes it.
        nextAddress_ = address;
        throw std::runtime_error("umockdev cannot add the chip: " + message);
    }
    slot.chip = attached.chip.get();
    slot.node = node;
    slot.chips.push_back(attached.chip.get());
    attached_.push_back(std::move(attached));
    if (slot.refused)
        applyAccessLocked(slot);
}

// A chip that cannot come back is reported once, and tried again at the next look.
void UsbEmulator::tryPlugLocked(Slot &slot)
{
    try {
        plugLocked(slot);
        slot.failing = false;
    } catch (const std::exception &error) {
        if (!slot.failing) {
            ++failedPlugs_;
            std::fprintf(stderr, "usb emulator: the chip of module %d stays out: %s\n",
                         slot.module->index() + 1, error.what());
        }
        slot.failing = true;
    }
}

void UsbEmulator::unplugLocked(Slot &slot)
{
    // Transfers end before the device goes: a blocking libusb read must see ENODEV first.
    slot.chip->unplug();
    const auto attached = std::find_if(attached_.begin(), attached_.end(), [&](const Attached &a) {
        return a.chip.get() == slot.chip;
    });
    // Its clients keep their connections (answered ENODEV); nobody new reaches it.
    umockdev_testbed_detach_ioctl(testbed_, slot.node.c_str(), nullptr);
    attached->onNode = false;
    slot.chip = nullptr;
    slot.node.clear();
    umockdev_testbed_uevent(testbed_, slot.sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, slot.sysPath.c_str());
}

void UsbEmulator::followModules()
{
    sim::followControlFile();
    std::lock_guard lock(mutex_);
    for (Slot &slot : slots_) {
        const bool gone = slot.module->unplugged();
        if (gone && slot.chip)
            unplugLocked(slot);
        else if (!gone && !slot.chip)
            tryPlugLocked(slot);
        else if (gone)
            slot.failing = false;
    }
}

void UsbEmulator::watch()
{
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, FollowPeriod, [this] { return stopping_; })) {
        lock.unlock();
        // Nothing the bus meets ends the program it serves.
        try {
            followModules();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "usb emulator: %s\n", error.what());
        }
        lock.lock();
    }
}

// Run as root (the tests), the bus must still serve the ordinary user whom the node refuses, as
// umockdev's preload needs: that user makes libusb's event socket in the testbed's folder, and
// a refused open still connects to the node's socket (the preload ends the program when it
// cannot). Run as anyone else, the bus is that user's own.
bool UsbEmulator::applyAccessLocked(const Slot &slot)
{
    if (slot.node.empty())
        return true;
    const std::string root = rootDirectory();
    const bool shared = geteuid() != 0 ||
                        (chmod(root.c_str(), 0777) == 0 &&
                         chmod((root + "/ioctl" + slot.node).c_str(), 0777) == 0);
    return shared && chmod((root + slot.node).c_str(), slot.refused ? 0 : 0666) == 0;
}

std::vector<EmulatedFt232r::SioRequest> UsbEmulator::sioRequests(int module) const
{
    std::lock_guard lock(mutex_);
    if (module < 0 || static_cast<size_t>(module) >= slots_.size() ||
        !slots_[static_cast<size_t>(module)].chip)
        return {};
    return slots_[static_cast<size_t>(module)].chip->sioRequests();
}

uint64_t UsbEmulator::bytesToHost(int module) const
{
    uint64_t bytes = 0;
    for (const EmulatedFt232r *chip : chipsOf(module))
        bytes += chip->bytesToHost();
    return bytes;
}

int UsbEmulator::chipsMade() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(attached_.size());
}


uint64_t UsbEmulator::bytesDropped(int module) const
{
    uint64_t bytes = 0;
    for (const EmulatedFt232r *chip : chipsOf(module))
        bytes += chip->bytesDropped();
    return bytes;
}

std::vector<const EmulatedFt232r *> UsbEmulator::chipsOf(int module) const
{
    std::lock_guard lock(mutex_);
    if (module < 0 || static_cast<size_t>(module) >= slots_.size())
        return {};
    return slots_[static_cast<size_t>(module)].chips;
}

EmulatedFt232r *UsbEmulator::chip(int module) const
{
    std::lock_guard lock(mutex_);
    if (module < 0 || static_cast<size_t>(module) >= slots_.size())
        return nullptr;
    return slots_[static_cast<size_t>(module)].chip;
}

std::string UsbEmulator::node(int module) const
{
    std::lock_guard lock(mutex_);
    if (module < 0 || static_cast<size_t>(module) >= slots_.size())
        return {};
    return slots_[static_cast<size_t>(module)].node;
}

bool UsbEmulator::refuseAccess(int module, bool refused)
{
    std::lock_guard lock(mutex_);
    if (module < 0 || static_cast<size_t>(module) >= slots_.size())
        return false;
    Slot &slot = slots_[static_cast<size_t>(module)];
    slot.refused = refused;
    return applyAccessLocked(slot);
}

int UsbEmulator::failedPlugs() const
{
    std::lock_guard lock(mutex_);
    return failedPlugs_;
}

void UsbEmulator::failNextPlug()
{
    std::lock_guard lock(mutex_);
    failNextPlug_ = true;
}

} // namespace usbemulation
