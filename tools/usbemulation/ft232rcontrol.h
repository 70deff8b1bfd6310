#ifndef TOOLS_USBEMULATION_FT232RCONTROL_H
#define TOOLS_USBEMULATION_FT232RCONTROL_H

// The control endpoint of an FT232R: its descriptors, the standard requests and the vendor (SIO)
// requests that set the chip up. A set-up step the module is told to fail stalls the request
// that carries it. Not locked: the chip calls it under its own lock.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ftd2xx::sim {
class SimDevice;
}

namespace usbemulation {

class Ft232rControl
{
public:
    struct Setup
    {
        uint8_t requestType;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        uint16_t length;
    };
    // A vendor (SIO) request as the host sent it, for tests to check the chip's set-up.
    struct SioRequest
    {
        uint8_t request;
        uint16_t value;
        uint16_t index;
        friend bool operator==(const SioRequest &, const SioRequest &) = default;
    };
    static constexpr uint8_t SioReset = 0, SioModemControl = 1, SioSetFlowControl = 2,
                             SioSetBaudRate = 3, SioSetData = 4, SioPollModemStatus = 5,
                             SioSetLatencyTimer = 9, SioGetLatencyTimer = 10;
    // What a request does beyond its answer, for the chip to carry out.
    struct Effects
    {
        bool purgeReceive = false;  // the bytes held for the host
        bool purgeTransmit = false; // the bytes the host sent
        bool clearInHalt = false;   // of the bulk IN endpoint
    };

    Ft232rControl(std::shared_ptr<platform::ftd2xx::sim::SimDevice> module, std::string serial);

    // The bytes the host gets back, or -1 for a stall.
    int answer(const Setup &setup, uint8_t *data, Effects &effects);
    std::chrono::milliseconds latency() const { return std::chrono::milliseconds(latencyMs_); }
    const std::vector<SioRequest> &sioRequests() const { return sioRequests_; }
    // The baud rate the chip runs at after a SIO_SET_BAUDRATE (FT232R divisors).
    static double baudRate(uint16_t value, uint16_t index);

private:
    int standardRequest(const Setup &setup, uint8_t *data, Effects &effects);
    int vendorRequest(const Setup &setup, uint8_t *data, Effects &effects);
    int describe(const Setup &setup, uint8_t *data) const;

    const std::shared_ptr<platform::ftd2xx::sim::SimDevice> module_;
    const std::string serial_;
    uint8_t latencyMs_ = 16;
    std::vector<SioRequest> sioRequests_;
};

} // namespace usbemulation

#endif
