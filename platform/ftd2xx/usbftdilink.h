#ifndef PLATFORM_FTD2XX_USBFTDILINK_H
#define PLATFORM_FTD2XX_USBFTDILINK_H

#include <memory>

#include "platform/ftd2xx/usblink.h"
#include "platform/ftd2xx/usbreadtransfers.h"

struct ftdi_context;

namespace platform::ftd2xx {

// Releases the USB interface if one was claimed, then frees the libftdi context.
struct FtdiContextDeleter
{
    void operator()(ftdi_context *context) const;
};
using FtdiContextPtr = std::unique_ptr<ftdi_context, FtdiContextDeleter>;

// A new libftdi context, or null when libusb cannot start.
FtdiContextPtr makeFtdiContext();

// A real FT232-class chip behind libftdi, on a context whose device is open. The calls go
// through libftdi; the reads are libusb transfers of our own on the handle libftdi opened.
class UsbFtdiLink final : public UsbLink
{
public:
    static constexpr unsigned WriteTimeoutMs = 1000;
    // Above every rate an FT232-class chip can run; keeps libftdi's arithmetic in range.
    static constexpr uint32_t MaxBaudRate = 12'000'000;

    explicit UsbFtdiLink(FtdiContextPtr context,
                         int readTransfers = UsbReadTransfers::DefaultTransfers);
    // Ends the read transfers before the context closes the device.
    ~UsbFtdiLink() override;

    FT_STATUS setBaudRate(uint32_t baudRate) override;
    FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override;
    FT_STATUS setFlowControl(uint16_t flowControl, uint8_t xon, uint8_t xoff) override;
    FT_STATUS setLatencyTimer(uint8_t milliseconds) override;
    FT_STATUS write(const uint8_t *buffer, uint32_t length, uint32_t &written) override;
    FT_STATUS purge(uint32_t mask) override;

    FT_STATUS startReceiving(ReceiveSink &sink) override;
    void cancelReceiving() override;
    bool receiving() const override;
    void handleEvents(std::chrono::milliseconds wait) override;
    void interruptEvents() override;

private:
    FtdiContextPtr context_;
    std::unique_ptr<UsbReadTransfers> reads_; // before the context closes
};

} // namespace platform::ftd2xx

#endif
