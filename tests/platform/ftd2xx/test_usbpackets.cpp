/*
 * Checks stripPacketStatus, which walks a transfer in packets of packetSize bytes, each opening
 * with two status bytes. It moves the data bytes together at the front of the buffer and returns
 * how many it kept. It adds the error flags of each second status byte to the LineErrorCounts it
 * is given. Each case builds its transfer from packets, splits it at the given size and names the
 * expected data and counts.
 */
#include "platform/ftd2xx/usbpackets.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace {

using namespace platform::ftd2xx;

struct StripCase
{
    const char *name;
    std::vector<std::string> packets; // each with its two status bytes
    // Includes the two status bytes: a 64-byte packet carries at most 62 data bytes.
    size_t packetSize;
    std::string data;
    LineErrorCounts errors;
};

std::string packet(uint8_t lineStatus, const std::string &data)
{
    // The first status byte is fixed at 0x01; the second is the line status under test.
    return std::string{'\x01', static_cast<char>(lineStatus)} + data;
}

class StripPacketStatus : public testing::TestWithParam<StripCase>
{};

TEST_P(StripPacketStatus, KeepsTheDataAndCountsTheFlags)
{
    std::string transfer;
    for (const std::string &each : GetParam().packets)
        transfer += each;
    // Starts at one overrun so counts that replaced rather than added would fail.
    LineErrorCounts errors{1, 0, 0, 0}; // counts add to what was there
    const size_t kept = stripPacketStatus(reinterpret_cast<uint8_t *>(transfer.data()),
                                          transfer.size(), GetParam().packetSize, errors);
    EXPECT_EQ(transfer.substr(0, kept), GetParam().data);
    LineErrorCounts expected = GetParam().errors;
    expected.overruns += 1;
    EXPECT_EQ(errors, expected);
}

// Fills a 64-byte packet exactly, so the next packet's status bytes sit at offset 64 and must not
// be kept as data.
const std::string Full62(62, 'a');

// A lone trailing byte shorter than a status pair adds nothing, a packet size of 2 holds no data
// and counts no flags, and an overrun flag counts even with no data.
INSTANTIATE_TEST_SUITE_P(
    Transfers, StripPacketStatus,
    testing::Values(
        StripCase{"empty", {}, 64, "", {}},
        StripCase{"status_only", {packet(0x60, "")}, 64, "", {}},
        StripCase{"one_short", {packet(0x60, "OK\r")}, 64, "OK\r", {}},
        StripCase{"full_then_short",
                  {packet(0x60, Full62), packet(0x60, "bc")}, 64, Full62 + "bc", {}},
        StripCase{"each_flag",
                  {packet(0x62, "1"), packet(0x64, "2"), packet(0x68, "3"), packet(0x70, "4")},
                  3, "1234", {1, 1, 1, 1}},
        // One packet with every flag counts once for each; the transmitter bits 0x20 and 0x40
        // and the data-ready bit 0x01 are no errors.
        StripCase{"all_flags_one_packet", {packet(0x1f, "xy")}, 64, "xy", {1, 1, 1, 1}},
        StripCase{"overrun_with_no_data", {packet(0x02, "")}, 64, "", {1, 0, 0, 0}},
        StripCase{"torn_status_byte", {packet(0x60, "ab"), std::string(1, '\x01')}, 4, "ab", {}},
        StripCase{"packet_no_bigger_than_status", {packet(0x02, "")}, 2, "", {}}),
    [](const testing::TestParamInfo<StripCase> &info) { return std::string(info.param.name); });

} // namespace
