#include "device_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "capture_commands.h"
#include "fake_transport.h"
#include "packet_exchange.h"

namespace kestrane {
namespace {

using test::Bytes;
using test::Concat;
using test::FakeTransport;
using test::GoodRead;
using test::Hex;

TEST(ParseHostFrameTest, AcceptsWhatTheHostSends) {
    FakeTransport link;
    link.reads = {GoodRead(Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"))};
    TriggerCapture(&link, 0);
    std::array<uint8_t, kDescPageBytes> page{};
    ReadDescPage(&link, 3, page);
    Bytes packet(339 + kUnframedOverhead);
    BuildPacket(packet, PidEndData, Bytes(339, 0x99));
    SendPacket(&link, kModuleAddress, packet);
    ASSERT_EQ(link.writes.size(), 3u);

    const auto trigger = ParseHostFrame(link.writes[0]);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->packetId, PidCommand);
    EXPECT_EQ(Bytes(trigger->payload.begin(), trigger->payload.end()), Hex("30 00"));

    const auto desc = ParseHostFrame(link.writes[1]);
    ASSERT_TRUE(desc);
    EXPECT_EQ(Bytes(desc->payload.begin(), desc->payload.end()), Hex("44 03"));

    const auto longest = ParseHostFrame(link.writes[2]);
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->packetId, PidEndData);
    EXPECT_EQ(longest->payload.size(), 339u);
}

TEST(ParseHostFrameTest, RefusesEveryMalformedFrame) {
    struct Case {
        const char* name;
        Bytes frame;
    };
    const Case cases[] = {
        {"first start byte", Hex("EE 01 FF FF FF FF 01 00 04 30 00 00 35")},
        {"second start byte", Hex("EF 00 FF FF FF FF 01 00 04 30 00 00 35")},
        {"address", Hex("EF 01 FF FF FF FE 01 00 04 30 00 00 35")},
        {"reply id from the host", Hex("EF 01 FF FF FF FF 07 00 04 30 00 00 3B")},
        {"unknown id", Hex("EF 01 FF FF FF FF 03 00 04 30 00 00 37")},
        {"LEN longer than the frame", Hex("EF 01 FF FF FF FF 01 00 05 30 00 00 36")},
        {"LEN shorter than the frame", Hex("EF 01 FF FF FF FF 01 00 03 30 00 00 34")},
        {"bad sum", Hex("EF 01 FF FF FF FF 01 00 04 30 00 00 36")},
        {"sum bytes swapped", Hex("EF 01 FF FF FF FF 01 00 04 30 00 35 00")},
        {"10 bytes", Hex("EF 01 FF FF FF FF 01 00 01 02")},
        {"351 bytes", Concat(Concat(Hex("EF 01 FF FF FF FF 02 01 56"), Bytes(340, 0)), Hex("01 58"))},
        {"empty", {}},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseHostFrame(c.frame)) << c.name;
}

TEST(ParseHostFrameTest, AnotherAddressWhenAsked) {
    const Bytes frame = Hex("EF 01 00 00 00 01 01 00 04 30 00 00 35");
    EXPECT_FALSE(ParseHostFrame(frame));
    EXPECT_TRUE(ParseHostFrame(frame, 1));
}

HostFrame Written(const Bytes& frame) {
    const auto parsed = ParseHostFrame(frame);
    EXPECT_TRUE(parsed);
    return parsed.value_or(HostFrame{});
}

TEST(ParseCaptureRequestTest, KnownCommandsWithTheirParameter) {
    FakeTransport link;
    link.reads = {GoodRead(Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A")),
                  GoodRead(Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"))};
    TriggerCapture(&link, 5);
    SendVendor3B(&link);
    std::array<uint8_t, kDescPageBytes> page{};
    ReadDescPage(&link, 4, page);
    auto frame = std::make_unique<std::array<uint8_t, kImageReadBytes>>();
    ReadImage(&link, 0, *frame);
    ASSERT_EQ(link.writes.size(), 4u);

    struct Expected {
        CaptureCommand command;
        uint8_t parameter;
    };
    const Expected expected[] = {{CmdTrigger, 5}, {CmdVendor3B, 0}, {CmdReadDescPage, 4}, {CmdReadImage, 0}};
    for (size_t i = 0; i < 4; ++i) {
        const auto request = ParseCaptureRequest(Written(link.writes[i]));
        ASSERT_TRUE(request) << i;
        EXPECT_EQ(request->layout->command, expected[i].command) << i;
        EXPECT_EQ(request->parameter, expected[i].parameter) << i;
    }
}

TEST(ParseCaptureRequestTest, RefusesOtherPackets) {
    struct Case {
        const char* name;
        Bytes frame;
    };
    const Case cases[] = {
        {"data packet", Hex("EF 01 FF FF FF FF 02 00 04 30 00 00 36")},
        {"unknown command", Hex("EF 01 FF FF FF FF 01 00 04 31 00 00 36")},
        {"trigger without channel", Hex("EF 01 FF FF FF FF 01 00 03 30 00 34")},
        {"vendor command with a parameter", Hex("EF 01 FF FF FF FF 01 00 04 3A 00 00 3F")},
        {"no payload", Hex("EF 01 FF FF FF FF 01 00 02 00 03")},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseCaptureRequest(Written(c.frame))) << c.name;
}

TEST(ReplyFrameTest, AcknowledgementBytes) {
    std::array<uint8_t, kMaxFrameSize> frame{};
    ASSERT_EQ(BuildAckFrame(0, frame), 12u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 12), Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"));
    ASSERT_EQ(BuildAckFrame(0x0B, frame), 12u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 12), Hex("EF 01 FF FF FF FF 07 00 03 0B 00 15"));
    EXPECT_EQ(BuildAckFrame(0, std::span<uint8_t>(frame).first(11)), 0u);
}

TEST(ReplyFrameTest, RepliesReachTheHostAsBuilt) {
    const Bytes data = {0x00, 0x12, 0x34, 0x56};
    std::array<uint8_t, kMaxFrameSize> frame{};
    const size_t length = BuildReplyFrame(PidReply, data, frame);
    ASSERT_EQ(length, 15u);

    FakeTransport link;
    link.reads = {GoodRead(Bytes(frame.begin(), frame.begin() + length))};
    UnframedReply reply;
    ASSERT_TRUE(ReceivePacket(&link, reply, 64));
    EXPECT_EQ(Bytes(reply.view().begin(), reply.view().end()), Hex("07 00 06 00 12 34 56"));
    EXPECT_EQ(ParseAck(PidReply, reply), 0);
    // The checked unframing agrees on the sum.
    EXPECT_TRUE(UnframePacketChecked(std::span<const uint8_t>(frame).first(length), reply));
}

}  // namespace
}  // namespace kestrane
