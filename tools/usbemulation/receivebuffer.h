#ifndef TOOLS_USBEMULATION_RECEIVEBUFFER_H
#define TOOLS_USBEMULATION_RECEIVEBUFFER_H

// The receive side of an FT232R: the serial bytes it holds for the host, at most Capacity of
// them. A byte that arrives while the buffer is full is lost; the chip reports it in the line
// status of the next packet it sends (overrun). Packets leave as the host's bulk IN transfers
// take them: two status bytes, then up to PacketData bytes. A short packet goes once the
// latency timer, restarted by every packet sent, runs out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "tools/usbemulation/ft232rdescriptors.h"

namespace usbemulation {

class ReceiveBuffer
{
public:
    using Clock = std::chrono::steady_clock;
    // What the chip holds; tests that are not about the chip's buffer may give it more room.
    static constexpr size_t Capacity = 256;
    static constexpr size_t PacketSize = ft232r::PacketSize;
    static constexpr size_t PacketData = PacketSize - 2;

    // Keeps as many of `count` bytes as there is room for; returns how many.
    size_t store(const uint8_t *bytes, size_t count);
    // `count` bytes arrived with no room for them: they are lost, and the next packet says so.
    void overrun(size_t count);
    // Writes one packet into `out` (room for at least the two status bytes): the status, then as
    // many held bytes as fit in `room` and in one packet. Returns the packet's size.
    size_t writePacket(uint8_t *out, size_t room, Clock::time_point now);
    void clear();
    void restartTimer(Clock::time_point now) { lastSent_ = now; }
    void setCapacity(size_t capacity) { capacity_ = capacity; }

    size_t size() const { return bytes_.size(); }
    bool holdsFullPacket() const { return bytes_.size() >= PacketData; }
    // When the latency timer runs out: a short packet is due then.
    Clock::time_point flushDue(std::chrono::milliseconds latency) const
    {
        return lastSent_ + latency;
    }
    uint64_t dropped() const { return dropped_; }

private:
    std::deque<uint8_t> bytes_;
    size_t capacity_ = Capacity;
    bool overrunPending_ = false;
    uint64_t dropped_ = 0;
    Clock::time_point lastSent_{};
};

} // namespace usbemulation

#endif
