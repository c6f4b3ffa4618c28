#include "module_packet.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

namespace kestrane {
namespace {

using test::Bytes;
using test::Concat;
using test::Hex;

Bytes Frame(int packetId, const Bytes& payload) {
    PacketBuffer packet{};
    const size_t size = BuildPacket(packet, packetId, payload);
    EXPECT_NE(size, 0u);
    std::array<uint8_t, kMaxFrameSize> frame{};
    size_t length = 0;
    EXPECT_TRUE(FramePacket(kModuleAddress, packet, size, frame, length));
    return Bytes(frame.begin(), frame.begin() + length);
}

struct FrameCase {
    const char* name;
    int packetId;
    Bytes payload;
    Bytes frame;
};

TEST(ModulePacketTest, FramesMatchTheWireBytes) {
    const FrameCase cases[] = {
        {"trigger channel 0", PidCommand, Hex("30 00"), Hex("EF 01 FF FF FF FF 01 00 04 30 00 00 35")},
        {"description page 2", PidCommand, Hex("44 02"), Hex("EF 01 FF FF FF FF 01 00 04 44 02 00 4B")},
        {"vendor 3A", PidCommand, Hex("3A"), Hex("EF 01 FF FF FF FF 01 00 03 3A 00 3E")},
        {"empty end packet", PidEndData, {}, Hex("EF 01 FF FF FF FF 08 00 02 00 0A")},
        // 1 + 0x01 + 0x55 + 339 x 0xFF = 86532, which wraps to 0x5204.
        {"largest sendable, sum wraps", PidCommand, Bytes(339, 0xFF),
         Concat(Concat(Hex("EF 01 FF FF FF FF 01 01 55"), Bytes(339, 0xFF)), Hex("52 04"))},
    };
    for (const auto& c : cases) EXPECT_EQ(Frame(c.packetId, c.payload), c.frame) << c.name;
}

TEST(ModulePacketTest, FramePacketCarriesTheAddress) {
    PacketBuffer packet{};
    const size_t size = BuildPacket(packet, PidCommand, Hex("30 00"));
    std::array<uint8_t, 16> frame{};
    size_t length = 0;
    ASSERT_TRUE(FramePacket(0x12345678, packet, size, frame, length));
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + length), Hex("EF 01 12 34 56 78 01 00 04 30 00 00 35"));
}

TEST(ModulePacketTest, BuildPacketWritesIdLenAndPayloadOnly) {
    PacketBuffer packet;
    packet.fill(0xAA);
    EXPECT_EQ(BuildPacket(packet, PidCommand, Hex("44 03")), 7u);
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 7), Hex("01 00 04 44 03 AA AA"));
    EXPECT_EQ(PacketSizeOf(packet), 7u);
    EXPECT_EQ(PacketLengthField(packet), 4u);

    EXPECT_EQ(BuildPacket(packet, PidData, {}), 5u);
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 3), Hex("02 00 02"));
}

TEST(ModulePacketTest, BuildPacketRefusals) {
    struct Case {
        const char* name;
        int packetId;
        size_t payloadSize;
        size_t bufferSize;
        size_t expected;
    };
    const Case cases[] = {
        {"fills the packet buffer", PidCommand, 345, kPacketBufferSize, 350},
        {"would overrun the packet buffer", PidCommand, 346, kPacketBufferSize, 0},
        {"largest payload, room for it", PidData, 350, 355, 355},
        {"payload above the limit", PidData, 351, 400, 0},
        {"reply id is the scanner's", PidReply, 2, kPacketBufferSize, 0},
        {"unknown id", 0, 2, kPacketBufferSize, 0},
        {"id beyond a byte", 0x101, 2, kPacketBufferSize, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(c.bufferSize + 8, 0xAA);
        const Bytes payload(c.payloadSize, 0x11);
        EXPECT_EQ(BuildPacket(std::span<uint8_t>(buffer).first(c.bufferSize), c.packetId, payload),
                  c.expected)
            << c.name;
        // Nothing behind the buffer is touched.
        EXPECT_EQ(Bytes(buffer.end() - 8, buffer.end()), Bytes(8, 0xAA)) << c.name;
    }
}

TEST(ModulePacketTest, FramePacketLimits) {
    std::vector<uint8_t> packet(400, 0x22);
    packet[0] = PidData;
    std::array<uint8_t, 360> frame{};
    size_t length = 99;

    EXPECT_TRUE(FramePacket(kModuleAddress, packet, 346, frame, length));
    EXPECT_EQ(length, 352u);
    EXPECT_FALSE(FramePacket(kModuleAddress, packet, 347, frame, length));
    EXPECT_EQ(length, 0u);
    // A 346-byte packet makes a 352-byte frame: too big for a 350-byte frame buffer.
    EXPECT_FALSE(FramePacket(kModuleAddress, packet, 346, std::span<uint8_t>(frame).first(351), length));
    EXPECT_FALSE(FramePacket(kModuleAddress, packet, 4, frame, length));
    // The size may not reach beyond the packet's own bytes.
    EXPECT_FALSE(FramePacket(kModuleAddress, std::span<const uint8_t>(packet).first(10), 13, frame, length));
}

TEST(ModulePacketTest, FramePayloadIsLimitedByItsBufferOnly) {
    const Bytes chunk(4096, 0x5A);
    std::vector<uint8_t> frame(4096 + kFrameOverhead);
    size_t length = 0;
    ASSERT_TRUE(FramePayload(kModuleAddress, PidData, chunk, frame, length));
    EXPECT_EQ(length, frame.size());
    EXPECT_EQ(Bytes(frame.begin() + 6, frame.begin() + 9), Hex("02 10 02"));
    EXPECT_FALSE(FramePayload(kModuleAddress, PidData, chunk,
                              std::span<uint8_t>(frame).first(frame.size() - 1), length));
    EXPECT_EQ(length, 0u);
}

struct ReplyCase {
    const char* name;
    Bytes frame;
    bool unframed;
    Bytes body;
    int ackAsReply;
};

TEST(ModulePacketTest, UnframeAndParseAckOnReplies) {
    const ReplyCase cases[] = {
        {"acknowledged", Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"), true, Hex("07 00 03 00"), 0},
        {"code 11, sum not checked", Hex("EF 01 FF FF FF FF 07 00 03 0B 00 0A"), true, Hex("07 00 03 0B"),
         11},
        {"code 1", Hex("EF 01 FF FF FF FF 07 00 03 01 00 0B"), true, Hex("07 00 03 01"), 1},
        {"code 255", Hex("EF 01 FF FF FF FF 07 00 03 FF 01 09"), true, Hex("07 00 03 FF"), 255},
        {"with data", Hex("EF 01 FF FF FF FF 07 00 05 00 12 34 00 52"), true, Hex("07 00 05 00 12 34"), 0},
        {"another packet id", Hex("EF 01 FF FF FF FF 02 00 03 00 00 05"), true, Hex("02 00 03 00"), -3},
        {"LEN 2, no code", Hex("EF 01 FF FF FF FF 07 00 02 00 09"), true, Hex("07 00 02"), -3},
        {"LEN 0", Hex("EF 01 FF FF FF FF 07 00 00 00 00 00"), true, Hex("07"), -3},
        {"address not checked", Hex("EF 01 00 00 00 01 07 00 03 00 00 0A"), true, Hex("07 00 03 00"), 0},
        {"wrong first start byte", Hex("EE 01 FF FF FF FF 07 00 03 00 00 0A"), false, {}, -3},
        {"wrong second start byte", Hex("EF 02 FF FF FF FF 07 00 03 00 00 0A"), false, {}, -3},
        {"LEN above 341", Concat(Hex("EF 01 FF FF FF FF 07 01 56"), Bytes(400, 0)), false, {}, -3},
        {"LEN beyond the delivered bytes", Hex("EF 01 FF FF FF FF 07 00 08 00 00"), false, {}, -3},
        {"too short for LEN", Hex("EF 01 FF FF FF FF 07 00"), false, {}, -3},
    };
    for (const auto& c : cases) {
        UnframedReply reply;
        reply.bytes.fill(0xCC);
        reply.length = 5;
        EXPECT_EQ(UnframePacket(c.frame, reply), c.unframed) << c.name;
        EXPECT_EQ(Bytes(reply.view().begin(), reply.view().end()), c.body) << c.name;
        EXPECT_EQ(ParseAck(PidReply, reply), c.ackAsReply) << c.name;
    }
}

TEST(ModulePacketTest, LongestReplyIsAccepted) {
    Bytes frame = Concat(Hex("EF 01 FF FF FF FF 07 01 55 00"), Bytes(338, 0x01));
    UnframedReply reply;
    ASSERT_TRUE(UnframePacket(frame, reply));
    EXPECT_EQ(reply.length, 342u);
    EXPECT_EQ(ParseAck(PidReply, reply), 0);
}

TEST(ModulePacketTest, ParseAckForOtherIds) {
    UnframedReply reply;
    ASSERT_TRUE(UnframePacket(Hex("EF 01 FF FF FF FF 02 00 04 09 08 00 17"), reply));
    EXPECT_EQ(ParseAck(PidData, reply), 0);
    EXPECT_EQ(ParseAck(PidEndData, reply), -3);
    EXPECT_EQ(ParseAck(PidReply, reply), -3);
    // A zeroed reply is no acknowledgement of any kind.
    EXPECT_EQ(ParseAck(PidReply, UnframedReply{}), -3);
    UnframedReply zeroed;
    zeroed.length = 4;
    EXPECT_EQ(ParseAck(0, zeroed), -3);
}

TEST(ModulePacketTest, CheckedUnframing) {
    // 1 + 0x01 + 0x55 + 339 x 0xFF wraps to 0x5204.
    const Bytes longest = Concat(Concat(Hex("EF 01 FF FF FF FF 01 01 55"), Bytes(339, 0xFF)), Hex("52 04"));
    ASSERT_EQ(longest.size(), 350u);
    struct Case {
        const char* name;
        Bytes frame;
        bool accepted;
        size_t length;
    };
    const Case cases[] = {
        {"acknowledgement", Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"), true, 4},
        {"350 bytes, sum wraps", longest, true, 342},
        {"bad sum", Hex("EF 01 FF FF FF FF 07 00 03 0B 00 0A"), false, 0},
        {"sum off by 65536 is no sum", Concat(Bytes(longest.begin(), longest.end() - 2), Hex("52 05")), false,
         0},
        {"10 bytes", Hex("EF 01 FF FF FF FF 07 00 02 00"), false, 0},
        {"351 bytes", Concat(longest, Hex("00")), false, 0},
        {"wrong start", Hex("EF 00 FF FF FF FF 07 00 03 00 00 0A"), false, 0},
    };
    for (const auto& c : cases) {
        UnframedReply reply;
        EXPECT_EQ(UnframePacketChecked(c.frame, reply), c.accepted) << c.name;
        EXPECT_EQ(reply.length, c.length) << c.name;
    }
}

}  // namespace
}  // namespace kestrane
