#include "packet_exchange.h"

#include <gtest/gtest.h>

#include "fake_transport.h"

namespace kestrane {
namespace {

using test::Bytes;
using test::FailedRead;
using test::FakeTransport;
using test::GoodRead;
using test::Hex;

Bytes Packet(int packetId, const Bytes& payload) {
    Bytes packet(payload.size() + kUnframedOverhead);
    EXPECT_EQ(BuildPacket(packet, packetId, payload), packet.size());
    return packet;
}

TEST(SendPacketTest, WritesOneFrame) {
    FakeTransport link;
    ASSERT_TRUE(SendPacket(&link, kModuleAddress, Packet(PidCommand, Hex("30 00"))));
    ASSERT_EQ(link.writes.size(), 1u);
    EXPECT_EQ(link.writes[0], Hex("EF 01 FF FF FF FF 01 00 04 30 00 00 35"));
}

TEST(SendPacketTest, SizeLimits) {
    struct Case {
        const char* name;
        size_t payload;
        bool sent;
    };
    const Case cases[] = {
        {"339 bytes: 350-byte frame", kMaxSendPayload, true},
        {"340 bytes: 351-byte frame", kMaxSendPayload + 1, false},
        {"345 bytes: unframed 350", 345, false},
    };
    for (const auto& c : cases) {
        FakeTransport link;
        EXPECT_EQ(SendPacket(&link, kModuleAddress, Packet(PidData, Bytes(c.payload, 0x42))), c.sent)
            << c.name;
        ASSERT_EQ(link.writes.size(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(link.writes[0].size(), c.payload + kFrameOverhead) << c.name;
        }
    }
}

TEST(SendPacketTest, RefusesWhatItCannotFrame) {
    FakeTransport link;
    // LEN claims 0x20 bytes, the packet holds 7.
    EXPECT_FALSE(SendPacket(&link, kModuleAddress, Hex("01 00 20 30 00 00 00")));
    EXPECT_FALSE(SendPacket(&link, kModuleAddress, Hex("01 00")));
    EXPECT_FALSE(SendPacket(&link, kModuleAddress, {}));
    // Unframed size above 350.
    Bytes big(400, 0);
    big[0] = PidData;
    big[1] = 0x01;
    big[2] = 0x5C;
    EXPECT_FALSE(SendPacket(&link, kModuleAddress, big));
    EXPECT_TRUE(link.writes.empty());
}

TEST(SendPacketTest, ClosedLinkOrFailedWrite) {
    EXPECT_FALSE(SendPacket(nullptr, kModuleAddress, Packet(PidCommand, Hex("30 00"))));
    FakeTransport link;
    link.writeStatus = TransferStatus::Failed;
    EXPECT_FALSE(SendPacket(&link, kModuleAddress, Packet(PidCommand, Hex("30 00"))));
    // A write that the device ends with a status other than GOOD did not go out.
    link.writeStatus = TransferStatus::DeviceStatus;
    EXPECT_FALSE(SendPacket(&link, kModuleAddress, Packet(PidCommand, Hex("30 00"))));
    EXPECT_EQ(link.writes.size(), 2u);
}

TEST(ReceivePacketTest, ReadsTheAskedLengthIntoAZeroedBuffer) {
    FakeTransport link;
    link.reads = {GoodRead(Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A")),
                  GoodRead(Hex("EF 01 FF FF FF FF 07 00 05 00 AB CD 01 84"))};
    UnframedReply reply;
    ASSERT_TRUE(ReceivePacket(&link, reply, 64));
    EXPECT_EQ(Bytes(reply.view().begin(), reply.view().end()), Hex("07 00 03 00"));
    ASSERT_TRUE(ReceivePacket(&link, reply, 512));
    EXPECT_EQ(Bytes(reply.view().begin(), reply.view().end()), Hex("07 00 05 00 AB CD"));
    EXPECT_EQ(link.readSizes, (std::vector<size_t>{64, 512}));
    EXPECT_TRUE(link.readBuffersWereZero);
}

TEST(ReceivePacketTest, ShortTransferLeavesNoEarlierReplyBehind) {
    FakeTransport link;
    // The device delivers the frame up to LEN's high byte only: LEN reads as 0.
    link.reads = {GoodRead(Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A")),
                  GoodRead(Hex("EF 01 FF FF FF FF 07 00"))};
    UnframedReply reply;
    ASSERT_TRUE(ReceivePacket(&link, reply, 64));
    EXPECT_EQ(ParseAck(PidReply, reply), 0);
    ASSERT_TRUE(ReceivePacket(&link, reply, 64));
    EXPECT_EQ(Bytes(reply.view().begin(), reply.view().end()), Hex("07"));
    EXPECT_EQ(ParseAck(PidReply, reply), -3);
}

TEST(ReceivePacketTest, Failures) {
    UnframedReply reply;
    EXPECT_FALSE(ReceivePacket(nullptr, reply, 64));

    FakeTransport link;
    EXPECT_FALSE(ReceivePacket(&link, reply, 0));
    EXPECT_FALSE(ReceivePacket(&link, reply, kReceiveBufferSize + 1));
    EXPECT_TRUE(link.readSizes.empty());

    const test::ScriptedRead ackWithBadStatus{TransferStatus::DeviceStatus,
                                              Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"), std::nullopt};
    link.reads = {FailedRead(), GoodRead(Bytes(64, 0)), ackWithBadStatus};
    EXPECT_FALSE(ReceivePacket(&link, reply, 64));
    EXPECT_FALSE(ReceivePacket(&link, reply, 64));
    EXPECT_FALSE(ReceivePacket(&link, reply, 64)) << "a reply read that ended with a bad status";
    EXPECT_EQ(reply.length, 0u);

    link.reads = {GoodRead(Bytes(kReceiveBufferSize, 0xEF))};
    EXPECT_FALSE(ReceivePacket(&link, reply, kReceiveBufferSize));
}

TEST(ReadBulkTest, TwoFullHalves) {
    FakeTransport link;
    link.reads = {GoodRead(Bytes(350, 0x11)), GoodRead(Bytes(350, 0x22))};
    std::vector<uint8_t> buffer(700);
    ASSERT_TRUE(ReadBulk(&link, buffer));
    EXPECT_EQ(link.readSizes, (std::vector<size_t>{350, 350}));
    EXPECT_EQ(link.readStarts[0], buffer.data());
    EXPECT_EQ(link.readStarts[1], buffer.data() + 350);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 350), Bytes(350, 0x11));
    EXPECT_EQ(Bytes(buffer.begin() + 350, buffer.end()), Bytes(350, 0x22));
}

TEST(ReadBulkTest, FailedOrShortHalves) {
    struct Case {
        const char* name;
        std::deque<test::ScriptedRead> reads;
        size_t requests;
    };
    const std::vector<Case> cases = {
        {"first half fails", {FailedRead()}, 1},
        {"second half fails", {GoodRead(Bytes(350, 1)), FailedRead()}, 2},
        {"first half short", {GoodRead(Bytes(200, 1))}, 1},
        {"first half claims more than asked", {GoodRead(Bytes(350, 1), 351)}, 1},
        {"second half short", {GoodRead(Bytes(350, 1)), GoodRead(Bytes(349, 1))}, 2},
        {"second half claims more than asked", {GoodRead(Bytes(350, 1)), GoodRead(Bytes(350, 1), 700)}, 2},
        {"nothing delivered", {GoodRead({})}, 1},
        {"first half with a bad status", {{TransferStatus::DeviceStatus, Bytes(350, 1), std::nullopt}}, 1},
        {"second half with a bad status",
         {GoodRead(Bytes(350, 1)), {TransferStatus::DeviceStatus, Bytes(350, 1), std::nullopt}},
         2},
    };
    for (const auto& c : cases) {
        FakeTransport link;
        link.reads = c.reads;
        std::vector<uint8_t> buffer(700);
        EXPECT_FALSE(ReadBulk(&link, buffer)) << c.name;
        EXPECT_EQ(link.readSizes.size(), c.requests) << c.name;
    }
}

TEST(ReadBulkTest, RefusesOddOrEmptyBuffersAndClosedLinks) {
    FakeTransport link;
    std::vector<uint8_t> odd(7);
    EXPECT_FALSE(ReadBulk(&link, odd));
    EXPECT_FALSE(ReadBulk(&link, {}));
    EXPECT_TRUE(link.readSizes.empty());
    std::vector<uint8_t> buffer(700);
    EXPECT_FALSE(ReadBulk(nullptr, buffer));
}

}  // namespace
}  // namespace kestrane
