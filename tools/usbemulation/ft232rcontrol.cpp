/*
 * Answers the control endpoint of an emulated FT232R. answer sorts each setup packet by its type
 * bits into standard or vendor handling. Each handler writes reply bytes into data, cut to the
 * host's requested length, and returns the count, or -1 to stall. Work beyond the reply, such as
 * purges or clearing the IN halt, is only flagged in Effects for the caller to carry out. The
 * latency timer and the log of vendor requests persist from one request to the next.
 */
#include "tools/usbemulation/ft232rcontrol.h"

#include <algorithm>
#include <cstring>

#include "platform/ftd2xx/sim/simdevice.h"
#include "tools/usbemulation/ft232rdescriptors.h"

namespace usbemulation {

namespace {

using platform::ftd2xx::sim::SetupStep;

// Maps a vendor request to the set-up step the module can be told to fail. A reset counts as Open
// only for value 0, the full reset; the purges (value 1 or 2) map to None and never stall this
// way.
SetupStep stepOf(uint8_t request, uint16_t value)
{
    switch (request) {
    case Ft232rControl::SioReset:
        return value == 0 ? SetupStep::Open : SetupStep::None;
    case Ft232rControl::SioSetBaudRate:
        return SetupStep::BaudRate;
    case Ft232rControl::SioSetData:
        return SetupStep::DataCharacteristics;
    case Ft232rControl::SioSetFlowControl:
        return SetupStep::FlowControl;
    case Ft232rControl::SioSetLatencyTimer:
        return SetupStep::LatencyTimer;
    default:
        return SetupStep::None;
    }
}

// Copies at most length bytes, so a host asking for less gets a cut reply: the 2-byte status with
// length 1 returns 1.
int copyOut(const std::vector<uint8_t> &bytes, uint8_t *data, uint16_t length)
{
    const size_t count = std::min<size_t>(bytes.size(), length);
    std::memcpy(data, bytes.data(), count);
    return static_cast<int>(count);
}

} // namespace

Ft232rControl::Ft232rControl(std::shared_ptr<platform::ftd2xx::sim::SimDevice> module,
                             std::string serial)
    : module_(std::move(module)), serial_(std::move(serial))
{}

int Ft232rControl::answer(const Setup &setup, uint8_t *data, Effects &effects)
{
    // Bits 5 and 6 of bmRequestType give the type, so class (0x20) and reserved (0x60) requests
    // reach the default and stall.
    constexpr uint8_t TypeMask = 0x60, Standard = 0x00, Vendor = 0x40;
    switch (setup.requestType & TypeMask) {
    case Standard:
        return standardRequest(setup, data, effects);
    case Vendor:
        return vendorRequest(setup, data, effects);
    default:
        return -1;
    }
}

int Ft232rControl::standardRequest(const Setup &setup, uint8_t *data, Effects &effects)
{
    enum : uint8_t { GetStatus = 0, ClearFeature = 1, GetDescriptor = 6, GetConfiguration = 8,
                     SetConfiguration = 9, SetInterface = 11 };
    switch (setup.request) {
    case GetDescriptor:
        return describe(setup, data);
    case GetStatus:
        return copyOut({0, 0}, data, setup.length);
    case GetConfiguration:
        return copyOut({1}, data, setup.length);
    case ClearFeature:
        // ENDPOINT_HALT of the bulk IN endpoint
        if ((setup.requestType & 0x1f) == 0x02 && setup.value == 0 && setup.index == ft232r::BulkIn)
            effects.clearInHalt = true;
        // Any other ClearFeature is accepted with no effect and no data.
        return 0;
    case SetConfiguration:
    case SetInterface:
        return 0;
    default:
        return -1;
    }
}

int Ft232rControl::describe(const Setup &setup, uint8_t *data) const
{
    enum : uint8_t { Device = 1, Configuration = 2, String = 3 };
    // The descriptor type is wValue's high byte and its index the low byte; value 0x0302, for
    // example, asks for string 2.
    const auto index = static_cast<uint8_t>(setup.value & 0xff);
    switch (setup.value >> 8) {
    case Device:
        return copyOut(ft232r::deviceDescriptor(), data, setup.length);
    case Configuration:
        // Only configuration 0 exists; any other index stalls.
        return index == 0 ? copyOut(ft232r::configurationDescriptor(), data, setup.length) : -1;
    case String:
        switch (index) {
        case ft232r::Languages:
            return copyOut(ft232r::stringDescriptor(index, {}), data, setup.length);
        case ft232r::Manufacturer:
            return copyOut(ft232r::stringDescriptor(index, "FTDI"), data, setup.length);
        case ft232r::Product:
            return copyOut(ft232r::stringDescriptor(index, module_->description()), data,
                           setup.length);
        case ft232r::Serial:
            return copyOut(ft232r::stringDescriptor(index, serial_), data, setup.length);
        default:
            return -1;
        }
    default:
        return -1;
    }
}

int Ft232rControl::vendorRequest(const Setup &setup, uint8_t *data, Effects &effects)
{
    enum : uint8_t { ReadPins = 0x0c, ReadEeprom = 0x90 };
    // Recorded before the failure check, so the log holds even a request that stalls.
    sioRequests_.push_back({setup.request, setup.value, setup.index});
    if (const SetupStep step = stepOf(setup.request, setup.value);
        step != SetupStep::None && module_->setupFails(step))
        return -1;
    switch (setup.request) {
    // Value 0 sets both purges, 1 only purgeTransmit, 2 only purgeReceive; any other value also
    // sets both.
    case SioReset:
        // The chip's own view: 1 empties what the host sent, 2 what it holds for the host.
        effects.purgeReceive = setup.value != 1;
        effects.purgeTransmit = setup.value != 2;
        return 0;
    case SioSetLatencyTimer:
        // Only the low byte counts, and zero stalls, leaving the previous latency in place.
        if ((setup.value & 0xff) == 0)
            return -1;
        latencyMs_ = static_cast<uint8_t>(setup.value & 0xff);
        return 0;
    case SioGetLatencyTimer:
        return copyOut({latencyMs_}, data, setup.length);
    case SioPollModemStatus:
        return copyOut({ft232r::ModemStatus[0], ft232r::ModemStatus[1]}, data, setup.length);
    case ReadPins:
        return copyOut({0xff}, data, setup.length);
    case ReadEeprom:
        return copyOut({0xff, 0xff}, data, setup.length); // a blank EEPROM
    case SioModemControl:
    case SioSetFlowControl:
    case SioSetBaudRate:
    case SioSetData:
    case 6: // event character
    case 7: // error character
    case 0x0b: // bit mode
        return 0;
    default:
        return -1;
    }
}

double Ft232rControl::baudRate(uint16_t value, uint16_t index)
{
    // Eighths of the divisor, in the order the chip numbers them.
    static constexpr double Fractions[8] = {0, 0.5, 0.25, 0.125, 0.375, 0.625, 0.75, 0.875};
    // The top two bits of value plus bit 0 of index pick the eighth. Value 0x4001 gives code 1,
    // divisor 1.5, and 2,000,000 baud.
    const unsigned code = (value >> 14) | ((index & 1u) << 2);
    const double divisor = (value & 0x3fff) + Fractions[code];
    // Divisors 0 and 1 do not follow the formula: 0 runs at 3 Mbaud, and 1 at 2 Mbaud instead of
    // 3.
    if (divisor == 0)
        return 3'000'000;
    if (divisor == 1)
        return 2'000'000;
    return 3'000'000 / divisor;
}

} // namespace usbemulation
