/*
 * Adapts an open libftdi context to the UsbLink interface. The set-up calls, write and purge go
 * through libftdi, and their negative results are turned into D2XX status codes. Receiving is
 * handed to a UsbReadTransfers built on the same libusb context, device handle and IN endpoint.
 * The context is owned through FtdiContextPtr, whose deleter closes the device and frees the
 * context. reads_ must end before the context does, and the destructor makes sure of this; each
 * receive-side method only forwards to reads_.
 */
#include "platform/ftd2xx/usbftdilink.h"

#include <algorithm>
#include <climits>

#include <ftdi.h>

namespace platform::ftd2xx {

void FtdiContextDeleter::operator()(ftdi_context *context) const
{
    // The close comes first because ftdi_free releases the context that the close call reads.
    ftdi_usb_close(context);
    ftdi_free(context);
}

FtdiContextPtr makeFtdiContext()
{
    // A null result from ftdi_new gives a null pointer, and unique_ptr never runs the deleter on a
    // null pointer.
    return FtdiContextPtr(ftdi_new());
}

// libftdi names the endpoints as the chip sees them: out_ep is the one the host reads from.
UsbFtdiLink::UsbFtdiLink(FtdiContextPtr context, int readTransfers)
    : context_(std::move(context)),
      reads_(std::make_unique<UsbReadTransfers>(
          context_->usb_ctx, context_->usb_dev, static_cast<uint8_t>(context_->out_ep),
          context_->max_packet_size, readTransfers))
{
    // Only libftdi's own writes use this timeout; the read transfers are filled with a timeout of
    // 0 in UsbReadTransfers.
    context_->usb_write_timeout = WriteTimeoutMs;
}

UsbFtdiLink::~UsbFtdiLink()
{
    // Ends and frees the read transfers while context_ still holds the handle they were filled
    // with; the UsbReadTransfers destructor cancels them and waits for them.
    reads_.reset();
}

// libftdi answers -3 (or -2 for the calls without a range check) when the handle has no device.
FT_STATUS UsbFtdiLink::setBaudRate(uint32_t baudRate)
{
    // Zero and rates above MaxBaudRate are refused before libftdi sees them. For example, 115200
    // passes, while 20000000 gives FT_INVALID_BAUD_RATE without any USB traffic.
    if (baudRate == 0 || baudRate > MaxBaudRate)
        return FT_INVALID_BAUD_RATE;
    switch (ftdi_set_baudrate(context_.get(), static_cast<int>(baudRate))) {
    case 0:
        return FT_OK;
    case -1:
        return FT_INVALID_BAUD_RATE; // too far from any rate the chip can divide down to
    case -3:
        return FT_DEVICE_NOT_OPENED;
    default:
        return FT_IO_ERROR;
    }
}

FT_STATUS UsbFtdiLink::setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    ftdi_bits_type bits;
    // Only 7 and 8 data bits are accepted; any other D2XX word length is refused before the chip
    // is touched.
    switch (wordLength) {
    case FT_BITS_8:
        bits = BITS_8;
        break;
    case FT_BITS_7:
        bits = BITS_7;
        break;
    default:
        return FT_INVALID_PARAMETER;
    }
    ftdi_stopbits_type stop;
    // Each D2XX stop-bit code maps to its libftdi value, and anything else is refused.
    switch (stopBits) {
    case FT_STOP_BITS_1:
        stop = STOP_BIT_1;
        break;
    case 1: // one and a half
        stop = STOP_BIT_15;
        break;
    case FT_STOP_BITS_2:
        stop = STOP_BIT_2;
        break;
    default:
        return FT_INVALID_PARAMETER;
    }
    // D2XX numbers parity none, odd, even, mark, space 0 to 4, as libftdi does.
    if (parity > SPACE)
        return FT_INVALID_PARAMETER;
    // The parity byte is cast straight to ftdi_parity_type, which depends on the shared 0 to 4
    // numbering checked above.
    const int result =
        ftdi_set_line_property(context_.get(), bits, stop, static_cast<ftdi_parity_type>(parity));
    if (result == 0)
        return FT_OK;
    return result == -2 ? FT_DEVICE_NOT_OPENED : FT_IO_ERROR;
}

FT_STATUS UsbFtdiLink::setFlowControl(uint16_t flowControl, uint8_t xon, uint8_t xoff)
{
    // The flow-control value must equal exactly one mode, so a value that combines flags falls to
    // the default case and is refused.
    constexpr uint16_t DtrDsr = 0x0200;
    constexpr uint16_t XonXoff = 0x0400;
    int result;
    switch (flowControl) {
    case FT_FLOW_NONE:
        result = ftdi_setflowctrl(context_.get(), SIO_DISABLE_FLOW_CTRL);
        break;
    case FT_FLOW_RTS_CTS:
        result = ftdi_setflowctrl(context_.get(), SIO_RTS_CTS_HS);
        break;
    case DtrDsr:
        result = ftdi_setflowctrl(context_.get(), SIO_DTR_DSR_HS);
        break;
    case XonXoff:
        // XON/XOFF is the only mode that passes the two characters to the chip; the other modes
        // ignore xon and xoff.
        result = ftdi_setflowctrl_xonxoff(context_.get(), xon, xoff);
        break;
    default:
        return FT_INVALID_PARAMETER;
    }
    if (result == 0)
        return FT_OK;
    return result == -2 ? FT_DEVICE_NOT_OPENED : FT_IO_ERROR;
}

FT_STATUS UsbFtdiLink::setLatencyTimer(uint8_t milliseconds)
{
    switch (ftdi_set_latency_timer(context_.get(), milliseconds)) {
    case 0:
        return FT_OK;
    case -1:
        return FT_INVALID_PARAMETER; // the chip takes 1 to 255 ms
    case -3:
        return FT_DEVICE_NOT_OPENED;
    default:
        return FT_IO_ERROR;
    }
}

FT_STATUS UsbFtdiLink::write(const uint8_t *buffer, uint32_t length, uint32_t &written)
{
    // written accumulates across the loop, so after a failure it tells the caller how many bytes
    // the chip had already taken.
    written = 0;
    while (written < length) {
        // Each piece is capped at INT_MAX because ftdi_write_data takes an int length. For
        // example, a 3 GiB buffer goes out as INT_MAX bytes and then the rest.
        const int part = static_cast<int>(std::min<uint32_t>(length - written, INT_MAX));
        const int result = ftdi_write_data(context_.get(), buffer + written, part);
        // Only -666 is reported as FT_DEVICE_NOT_OPENED; every other negative result is
        // FT_IO_ERROR.
        if (result < 0)
            return result == -666 ? FT_DEVICE_NOT_OPENED : FT_IO_ERROR;
        // A write that moves nothing ends with an error instead of looping forever.
        if (result == 0)
            return FT_IO_ERROR;
        written += static_cast<uint32_t>(result);
    }
    return FT_OK;
}

FT_STATUS UsbFtdiLink::purge(uint32_t mask)
{
    // The flush calls, not the old purge calls, whose receive and transmit meanings are swapped.
    if ((mask & FT_PURGE_RX) && ftdi_tciflush(context_.get()) != 0)
        return FT_IO_ERROR;
    // Receive is flushed before transmit, and a failure in the first returns without trying the
    // second. A mask with neither bit set returns FT_OK without any call.
    if ((mask & FT_PURGE_TX) && ftdi_tcoflush(context_.get()) != 0)
        return FT_IO_ERROR;
    return FT_OK;
}

FT_STATUS UsbFtdiLink::startReceiving(ReceiveSink &sink)
{
    // reads_ submits the transfers and reports a lost device through the sink as well as through
    // the status.
    return reads_->start(sink);
}

void UsbFtdiLink::cancelReceiving()
{
    reads_->cancel();
}

bool UsbFtdiLink::receiving() const
{
    return reads_->inFlight();
}

void UsbFtdiLink::handleEvents(std::chrono::milliseconds wait)
{
    // Completions, and so the sink's calls, run inside this call on the calling thread.
    reads_->handleEvents(wait);
}

void UsbFtdiLink::interruptEvents()
{
    // Wakes libusb's event wait, so that a pump blocked in handleEvents returns.
    reads_->interrupt();
}

} // namespace platform::ftd2xx
