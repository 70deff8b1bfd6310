/*
 * Checks the emulated chip's receive buffer alone: bytes that do not fit are counted as lost and
 * set the overrun bit in the next packet's line status, and each packet is two status bytes
 * followed by stored bytes, in order, as far as its room allows.
 */
#include "tools/usbemulation/receivebuffer.h"

#include <array>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>

#include "tools/usbemulation/ft232rdescriptors.h"

namespace {

using usbemulation::ReceiveBuffer;
namespace ft232r = usbemulation::ft232r;

const ReceiveBuffer::Clock::time_point Now{};

// Bytes 0, 1, 2, ... so a packet's data shows which stored byte it starts at.
std::vector<uint8_t> counting(size_t count)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

// What does not fit is lost and marks the next packet, and only that one.
TEST(ReceiveBuffer, AByteThatFindsItFullIsLostAndTheNextPacketSaysSo)
{
    ReceiveBuffer buffer;
    const auto bytes = counting(300);
    // 300 bytes into the buffer: 256 kept, and the other 44 passed to overrun as lost.
    const size_t kept = buffer.store(bytes.data(), bytes.size());
    EXPECT_EQ(kept, ReceiveBuffer::Capacity);
    buffer.overrun(bytes.size() - kept);
    EXPECT_EQ(buffer.dropped(), 44u);

    std::array<uint8_t, ReceiveBuffer::PacketSize> packet{};
    ASSERT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), ReceiveBuffer::PacketSize);
    EXPECT_EQ(packet[0], ft232r::ModemStatus[0]);
    EXPECT_EQ(packet[1], ft232r::ModemStatus[1] | ft232r::Overrun);
    ASSERT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), ReceiveBuffer::PacketSize);
    EXPECT_EQ(packet[1], ft232r::ModemStatus[1]);
    buffer.overrun(0);
    ASSERT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), ReceiveBuffer::PacketSize);
    EXPECT_EQ(packet[1], ft232r::ModemStatus[1]) << "nothing was lost";

    buffer.overrun(1);
    // clear purges the bytes and the pending mark, but dropped keeps its running total: 44 + 1 =
    // 45.
    buffer.clear();
    ASSERT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), 2u);
    EXPECT_EQ(packet[1], ft232r::ModemStatus[1]) << "the purge took the loss with it";
    EXPECT_EQ(buffer.dropped(), 45u);
}

// Packets take the bytes in order, as many as the room and one packet allow; an empty buffer
// still sends its status.
TEST(ReceiveBuffer, PacketsTakeTheBytesInOrderWithinTheirRoom)
{
    ReceiveBuffer buffer;
    const auto bytes = counting(100);
    buffer.store(bytes.data(), bytes.size());
    EXPECT_TRUE(buffer.holdsFullPacket());
    std::array<uint8_t, ReceiveBuffer::PacketSize> packet{};
    // Room for 10 gives the 2 status bytes and data bytes 0 to 7.
    ASSERT_EQ(buffer.writePacket(packet.data(), 10, Now), 10u);
    EXPECT_THAT(std::vector<uint8_t>(packet.begin() + 2, packet.begin() + 10),
                testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    // A full packet takes 62 bytes, 8 to 69, leaving 30, too few for another full one.
    ASSERT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), ReceiveBuffer::PacketSize);
    EXPECT_EQ(packet[2], 8);
    EXPECT_EQ(packet[63], 69);
    EXPECT_FALSE(buffer.holdsFullPacket());
    // The last 30 bytes, 70 to 99, follow the status; after that only the 2 status bytes come.
    ASSERT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), 2u + 30);
    EXPECT_EQ(packet[31], 99);
    EXPECT_EQ(buffer.writePacket(packet.data(), packet.size(), Now), 2u);
}

} // namespace
