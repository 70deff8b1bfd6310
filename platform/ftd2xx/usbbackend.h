#ifndef PLATFORM_FTD2XX_USBBACKEND_H
#define PLATFORM_FTD2XX_USBBACKEND_H

#include <memory>

#include <libusb.h>

#include "platform/ftd2xx/backend.h"

namespace platform::ftd2xx {

// How the back-end opens a chip to read its strings: libusb_open, unless a test puts a refusal
// in its place.
using UsbOpenCall = int (*)(libusb_device *device, libusb_device_handle **handle);

// The libusb bus, opening chips with `open`. A chip it may not open (LIBUSB_ERROR_ACCESS) is not
// opened, as any chip that cannot be, and is counted in the layer's refusedChips until the next
// listing.
std::unique_ptr<Backend> makeUsbBackend(UsbOpenCall open);

} // namespace platform::ftd2xx

#endif
