/*
 * Holds an emulated FT232R's received serial bytes and cuts them into bulk IN packets: store keeps
 * what fits, overrun marks a loss, and writePacket adds the status pair, reports a pending overrun
 * once and restarts the latency timer.
 */
#include "tools/usbemulation/receivebuffer.h"

#include <algorithm>

#include "tools/usbemulation/ft232rdescriptors.h"

namespace usbemulation {

size_t ReceiveBuffer::store(const uint8_t *bytes, size_t count)
{
    // The inner min keeps the room at zero when a lowered capacity is below what is held. With 250
    // of 256 held, storing 10 keeps 6.
    const size_t kept = std::min(count, capacity_ - std::min(capacity_, bytes_.size()));
    bytes_.insert(bytes_.end(), bytes, bytes + kept);
    return kept;
}

void ReceiveBuffer::overrun(size_t count)
{
    if (count == 0)
        return;
    dropped_ += count;
    overrunPending_ = true;
}

size_t ReceiveBuffer::writePacket(uint8_t *out, size_t room, Clock::time_point now)
{
    out[0] = ft232r::ModemStatus[0];
    out[1] = static_cast<uint8_t>(ft232r::ModemStatus[1] | (overrunPending_ ? ft232r::Overrun : 0));
    overrunPending_ = false;
    // With room 64 and 100 bytes held, 62 go out.
    const size_t data = std::min({room - 2, PacketData, bytes_.size()});
    std::copy_n(bytes_.begin(), data, out + 2);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(data));
    lastSent_ = now;
    return 2 + data;
}

// A purge empties the buffer and forgets a loss among the bytes it discards.
void ReceiveBuffer::clear()
{
    bytes_.clear();
    overrunPending_ = false;
}

} // namespace usbemulation
