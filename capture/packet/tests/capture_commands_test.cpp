#include "capture_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "fake_transport.h"

namespace kestrane {
namespace {

using test::Bytes;
using test::Concat;
using test::FailedRead;
using test::FakeTransport;
using test::GoodRead;
using test::Hex;
using test::ScriptedRead;

const Bytes kAck = Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A");

ScriptedRead Deliver(Bytes bytes) { return GoodRead(std::move(bytes)); }

TEST(CaptureCommandTableTest, Layouts) {
    struct Expected {
        uint8_t command;
        size_t payloadLength;
        bool acknowledged;
        size_t bulkBytes;
    };
    const Expected expected[] = {
        {0x30, 2, true, 0}, {0x3F, 2, false, 92160}, {0x44, 2, false, 700},
        {0x3A, 1, true, 0}, {0x3B, 1, true, 0},      {0x3C, 1, true, 0},
    };
    for (const auto& e : expected) {
        const CaptureCommandLayout* layout = FindCaptureCommand(e.command);
        ASSERT_NE(layout, nullptr) << int{e.command};
        EXPECT_EQ(layout->payloadLength, e.payloadLength) << int{e.command};
        EXPECT_EQ(layout->acknowledged, e.acknowledged) << int{e.command};
        EXPECT_EQ(layout->bulkBytes, e.bulkBytes) << int{e.command};
    }
    EXPECT_EQ(kCaptureCommands.size(), std::size(expected));
    EXPECT_EQ(FindCaptureCommand(0x31), nullptr);
    EXPECT_EQ(kDescPageDataOffset + kDescPageBytes, 265u);
}

TEST(TriggerCaptureTest, SendsTheTriggerFrameAndReadsAnAcknowledgement) {
    FakeTransport link;
    link.reads = {Deliver(kAck)};
    EXPECT_EQ(TriggerCapture(&link, 0), 1);
    ASSERT_EQ(link.writes.size(), 1u);
    EXPECT_EQ(link.writes[0], Hex("EF 01 FF FF FF FF 01 00 04 30 00 00 35"));
    EXPECT_EQ(link.readSizes, (std::vector<size_t>{kAckReadLength}));
    EXPECT_TRUE(link.readBuffersWereZero);
}

TEST(TriggerCaptureTest, SendsTheChannelsLowByte) {
    FakeTransport link;
    link.reads = {Deliver(kAck)};
    EXPECT_EQ(TriggerCapture(&link, 0x1203), 1);
    EXPECT_EQ(link.writes.at(0), Hex("EF 01 FF FF FF FF 01 00 04 30 03 00 38"));
}

TEST(TriggerCaptureTest, ClosedLinkSendsNothing) { EXPECT_EQ(TriggerCapture(nullptr, 0), -5); }

TEST(TriggerCaptureTest, RepliesAndFaults) {
    struct Case {
        const char* name;
        bool writeOk;
        std::deque<ScriptedRead> reads;
        int expected;
    };
    const std::vector<Case> cases = {
        {"code 1", true, {Deliver(Hex("EF 01 FF FF FF FF 07 00 03 01 00 0B"))}, -3},
        {"code 0x0B", true, {Deliver(Hex("EF 01 FF FF FF FF 07 00 03 0B 00 15"))}, -3},
        {"reply of another packet id", true, {Deliver(Hex("EF 01 FF FF FF FF 02 00 03 00 00 05"))}, -3},
        {"LEN without a code", true, {Deliver(Hex("EF 01 FF FF FF FF 07 00 02 00 09"))}, -3},
        {"reply cut after the packet id", true, {Deliver(Hex("EF 01 FF FF FF FF 07"))}, -3},
        {"bad sum is taken as sent", true, {Deliver(Hex("EF 01 FF FF FF FF 07 00 03 00 12 34"))}, 1},
        {"LEN out of range",
         true,
         {Deliver(Concat(Hex("EF 01 FF FF FF FF 07 01 56 00"), Bytes(54, 0)))},
         -101},
        {"wrong start bytes", true, {Deliver(Hex("FE 01 FF FF FF FF 07 00 03 00 00 0A"))}, -101},
        {"all-zero reply", true, {Deliver(Bytes(64, 0))}, -101},
        {"no reply", true, {FailedRead()}, -101},
        {"write fails", false, {Deliver(kAck)}, -101},
    };
    for (const auto& c : cases) {
        FakeTransport link;
        link.writeStatus = c.writeOk ? TransferStatus::Good : TransferStatus::Failed;
        link.reads = c.reads;
        EXPECT_EQ(TriggerCapture(&link, 0), c.expected) << c.name;
        // A failed write is never followed by a read.
        EXPECT_EQ(link.readSizes.size(), c.writeOk ? 1u : 0u) << c.name;
    }
}

TEST(VendorCommandTest, EachSendsItsCommandByte) {
    struct Case {
        int (*send)(PacketTransport*);
        Bytes frame;
    };
    const Case cases[] = {
        {SendVendor3A, Hex("EF 01 FF FF FF FF 01 00 03 3A 00 3E")},
        {SendVendor3B, Hex("EF 01 FF FF FF FF 01 00 03 3B 00 3F")},
        {SendVendor3C, Hex("EF 01 FF FF FF FF 01 00 03 3C 00 40")},
    };
    for (const auto& c : cases) {
        FakeTransport link;
        link.reads = {Deliver(kAck), Deliver(Hex("EF 01 FF FF FF FF 07 00 03 05 00 0F"))};
        EXPECT_EQ(c.send(&link), 1);
        EXPECT_EQ(c.send(&link), -3);
        EXPECT_EQ(link.writes, (std::vector<Bytes>{c.frame, c.frame}));
        EXPECT_EQ(c.send(nullptr), -5);
    }
}

class ReadImageTest : public ::testing::Test {
protected:
    // The frame is large: kept off the test's stack like the exports keep it.
    std::unique_ptr<std::array<uint8_t, kImageReadBytes>> frame =
        std::make_unique<std::array<uint8_t, kImageReadBytes>>();
    FakeTransport link;
    const Bytes firstHalf = Bytes(kImageReadBytes / 2, 0x31);
    const Bytes secondHalf = Bytes(kImageReadBytes / 2, 0x32);

    void SetUp() override { frame->fill(0x77); }
};

TEST_F(ReadImageTest, SendsTheCommandAndReadsTwoHalves) {
    link.reads = {Deliver(firstHalf), Deliver(secondHalf)};
    EXPECT_EQ(ReadImage(&link, 0, *frame), 1);
    EXPECT_EQ(link.writes, (std::vector<Bytes>{Hex("EF 01 FF FF FF FF 01 00 04 3F 00 00 44")}));
    EXPECT_EQ(link.readSizes, (std::vector<size_t>{46080, 46080}));
    EXPECT_EQ(link.readStarts[1], frame->data() + 46080);
    EXPECT_EQ(Bytes(frame->begin(), frame->begin() + 46080), firstHalf);
    EXPECT_EQ(Bytes(frame->begin() + 46080, frame->end()), secondHalf);
    // The frame is cleared before it is read.
    EXPECT_TRUE(link.readBuffersWereZero);
}

TEST_F(ReadImageTest, FailedOrShortReadsAreDeviceErrors) {
    struct Case {
        const char* name;
        std::deque<ScriptedRead> reads;
    };
    const std::vector<Case> cases = {
        {"first half fails", {FailedRead(), Deliver(secondHalf)}},
        {"second half fails", {Deliver(firstHalf), FailedRead()}},
        {"first half short", {Deliver(Bytes(1000, 0x31)), Deliver(Bytes(1000, 0x32))}},
        {"second half short", {Deliver(firstHalf), Deliver(Bytes(46079, 0x32))}},
        {"first half claims the whole frame", {GoodRead(firstHalf, kImageReadBytes), Deliver(secondHalf)}},
    };
    for (const auto& c : cases) {
        FakeTransport faulty;
        faulty.reads = c.reads;
        EXPECT_EQ(ReadImage(&faulty, 0, *frame), -101) << c.name;
        EXPECT_LE(faulty.readSizes.size(), 2u) << c.name;
    }
}

TEST_F(ReadImageTest, UnsentCommandReadsNothing) {
    link.writeStatus = TransferStatus::Failed;
    link.reads = {Deliver(firstHalf), Deliver(secondHalf)};
    EXPECT_EQ(ReadImage(&link, 0, *frame), -101);
    EXPECT_TRUE(link.readSizes.empty());
    EXPECT_EQ(ReadImage(nullptr, 0, *frame), -101);
}

// A description page as the scanner sends it: 9 bytes before the page's 256, the rest
// of the 700 bytes after it.
Bytes PageTransfer(uint8_t fill) {
    Bytes bytes(kDescPageReadBytes, 0xEE);
    std::fill(bytes.begin() + 9, bytes.begin() + 9 + 256, fill);
    return bytes;
}

std::deque<ScriptedRead> PageReads(uint8_t fill) {
    const Bytes page = PageTransfer(fill);
    return {Deliver(Bytes(page.begin(), page.begin() + 350)), Deliver(Bytes(page.begin() + 350, page.end()))};
}

TEST(ReadDescPageTest, SendsThePageCommandAndCopiesThePage) {
    FakeTransport link;
    link.reads = PageReads(0x5C);
    std::array<uint8_t, kDescPageBytes> page{};
    EXPECT_EQ(ReadDescPage(&link, 2, page), 1);
    EXPECT_EQ(link.writes, (std::vector<Bytes>{Hex("EF 01 FF FF FF FF 01 00 04 44 02 00 4B")}));
    EXPECT_EQ(link.readSizes, (std::vector<size_t>{350, 350}));
    EXPECT_EQ(Bytes(page.begin(), page.end()), Bytes(256, 0x5C));
}

TEST(ReadDescPageTest, FailedReadLeavesThePageAlone) {
    const Bytes first = Bytes(350, 0x44);
    const std::vector<std::deque<ScriptedRead>> faults = {
        {FailedRead()},
        {Deliver(first), FailedRead()},
        {Deliver(first), Deliver(Bytes(100, 0x44))},
    };
    for (const auto& reads : faults) {
        FakeTransport link;
        link.reads = reads;
        std::array<uint8_t, kDescPageBytes> page;
        page.fill(0xA5);
        EXPECT_EQ(ReadDescPage(&link, 1, page), -101);
        EXPECT_EQ(Bytes(page.begin(), page.end()), Bytes(256, 0xA5));
    }
    FakeTransport unsent;
    unsent.writeStatus = TransferStatus::Failed;
    std::array<uint8_t, kDescPageBytes> page{};
    EXPECT_EQ(ReadDescPage(&unsent, 1, page), -101);
    EXPECT_TRUE(unsent.readSizes.empty());
}

TEST(ReadDescPagesTest, ReadsFourPagesInOrder) {
    FakeTransport link;
    for (uint8_t p = 1; p <= 4; ++p)
        for (auto& read : PageReads(p)) link.reads.push_back(read);
    std::array<uint8_t, kDeviceDescBytes> desc{};
    EXPECT_EQ(ReadDescPages(&link, desc), 1);
    ASSERT_EQ(link.writes.size(), 4u);
    for (uint8_t p = 1; p <= 4; ++p) {
        EXPECT_EQ(link.writes[p - 1][10], p);
        EXPECT_EQ(Bytes(desc.begin() + (p - 1) * 256, desc.begin() + p * 256), Bytes(256, p));
    }
}

TEST(ReadDescPagesTest, StopsAtTheFirstFailingPage) {
    FakeTransport link;
    for (uint8_t p = 1; p <= 2; ++p)
        for (auto& read : PageReads(p)) link.reads.push_back(read);
    link.reads.push_back(FailedRead());
    std::array<uint8_t, kDeviceDescBytes> desc;
    desc.fill(0xA5);
    EXPECT_EQ(ReadDescPages(&link, desc), -101);
    EXPECT_EQ(link.writes.size(), 3u);
    EXPECT_EQ(Bytes(desc.begin(), desc.begin() + 256), Bytes(256, 1));
    EXPECT_EQ(Bytes(desc.begin() + 256, desc.begin() + 512), Bytes(256, 2));
    EXPECT_EQ(Bytes(desc.begin() + 512, desc.end()), Bytes(512, 0xA5));
}

}  // namespace
}  // namespace kestrane
