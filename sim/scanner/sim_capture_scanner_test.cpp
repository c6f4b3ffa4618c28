// The simulated scanner's capture side on its own: strict frame parsing, the
// answers to each command and its faults table. The capture tests rely on
// each of them.
#include "sim_capture_scanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "usb_disk_protocol.h"

namespace kestrane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// The frame of a host packet, built by hand.
Bytes HostFrame(std::uint8_t id, const Bytes& payload, std::uint32_t address = 0xFFFFFFFF) {
    Bytes frame = {0xEF,
                   0x01,
                   std::uint8_t(address >> 24),
                   std::uint8_t(address >> 16),
                   std::uint8_t(address >> 8),
                   std::uint8_t(address),
                   id,
                   std::uint8_t((payload.size() + 2) >> 8),
                   std::uint8_t(payload.size() + 2)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (std::size_t i = 6; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(std::uint8_t(sum >> 8));
    frame.push_back(std::uint8_t(sum));
    return frame;
}

class CaptureScannerTest : public ::testing::Test {
protected:
    bool Write(Bytes frame) {
        PassThroughRequest request;
        request.cdb[0] = CdbWriteData;
        request.direction = DataDirection::Out;
        request.data = frame.data();
        request.transferLength = static_cast<std::uint32_t>(frame.size());
        const ScsiAnswer answer = scanner.Respond(request, frame);
        return answer.completed && answer.status == 0;
    }

    // The bytes a read of `length` gets; none when the read fails.
    std::optional<Bytes> Read(std::uint32_t length) {
        PassThroughRequest request;
        request.cdb[0] = CdbReadData;
        request.transferLength = length;
        const ScsiAnswer answer = scanner.Respond(request, {});
        if (!answer.completed || answer.status != 0) return std::nullopt;
        return answer.data;
    }

    CaptureScanner scanner;
};

TEST_F(CaptureScannerTest, RefusesEveryMalformedFrame) {
    const Bytes good = HostFrame(1, {0x30, 0x00});
    struct Case {
        const char* name;
        Bytes frame;
    };
    Bytes badStart = good, badSum = good, badLen = good;
    badStart[1] = 0x02;
    badSum.back() ^= 1;
    badLen[8] += 1;
    const Case cases[] = {
        {"start bytes", badStart},
        {"address", HostFrame(1, {0x30, 0x00}, 0x12345678)},
        {"reply id", HostFrame(7, {0x30, 0x00})},
        {"LEN", badLen},
        {"sum", badSum},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        {"unknown command", HostFrame(1, {0x31, 0x00})},
        {"trigger without its channel", HostFrame(1, {0x30})},
        {"data packet", HostFrame(2, {0x30, 0x00})},
    };
    for (const Case& c : cases) EXPECT_FALSE(Write(c.frame)) << c.name;
    EXPECT_EQ(scanner.RejectedFrames(), static_cast<int>(std::size(cases)));
    EXPECT_TRUE(scanner.Commands().empty());
    EXPECT_FALSE(Read(64)) << "nothing to answer";
    EXPECT_TRUE(Write(good));
    EXPECT_EQ(Read(64), (Bytes{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x03, 0x00, 0x00, 0x0A}));
}

TEST_F(CaptureScannerTest, AcknowledgementFaults) {
    struct Case {
        AckFault fault;
        std::optional<Bytes> reply;
    };
    const Case cases[] = {
        {AckFault::None, Bytes{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x03, 0x05, 0x00, 0x0F}},
        {AckFault::NoReply, std::nullopt},
        {AckFault::WrongPacketId,
         Bytes{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x03, 0x05, 0x00, 0x0A}},
        {AckFault::BadSum, Bytes{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x03, 0x05, 0x00, 0x10}},
        {AckFault::LenOutOfRange,
         Bytes{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x01, 0x56, 0x05, 0x00, 0x0F}},
        {AckFault::NoCode, Bytes{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x02, 0x00, 0x09}},
    };
    scanner.SetAckCode(5);
    for (const Case& c : cases) {
        scanner.SetAckFault(c.fault);
        ASSERT_TRUE(Write(HostFrame(1, {0x3B})));
        EXPECT_EQ(Read(64), c.reply) << static_cast<int>(c.fault);
        EXPECT_FALSE(Read(64)) << "an acknowledgement is read once";
    }
}

TEST_F(CaptureScannerTest, ImageInTwoHalvesAndItsFaults) {
    Bytes sensor(CaptureScanner::kSensorBytes);
    for (std::size_t i = 0; i < sensor.size(); ++i) sensor[i] = std::uint8_t(i % 251);
    scanner.SetSensorImage(sensor);
    ASSERT_TRUE(Write(HostFrame(1, {0x3F, 0x00})));
    const auto first = Read(46080);
    const auto second = Read(46080);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, Bytes(sensor.begin(), sensor.begin() + 46080));
    EXPECT_EQ(*second, Bytes(sensor.begin() + 46080, sensor.end()));

    struct Case {
        BulkFault fault;
        std::optional<std::size_t> firstSize, secondSize;
    };
    const Case cases[] = {
        {BulkFault::FirstHalfFails, std::nullopt, 46080},
        {BulkFault::SecondHalfFails, 46080, std::nullopt},
        {BulkFault::FirstHalfShort, 46079, 46080},
        {BulkFault::SecondHalfShort, 46080, 46079},
    };
    for (const Case& c : cases) {
        scanner.SetBulkFault(0x3F, c.fault);
        ASSERT_TRUE(Write(HostFrame(1, {0x3F, 0x00})));
        const auto a = Read(46080);
        const auto b = Read(46080);
        EXPECT_EQ(a ? std::optional(a->size()) : std::nullopt, c.firstSize) << static_cast<int>(c.fault);
        EXPECT_EQ(b ? std::optional(b->size()) : std::nullopt, c.secondSize) << static_cast<int>(c.fault);
    }
}

TEST_F(CaptureScannerTest, DescriptionPagesAndTheHook) {
    Bytes desc(1024);
    for (std::size_t i = 0; i < desc.size(); ++i) desc[i] = std::uint8_t(i / 256 + 1);
    scanner.SetDescription(desc);
    std::vector<std::string> hooked;
    scanner.SetCommandHook([&](const AcceptedCommand& c) {
        hooked.push_back(std::to_string(c.command) + "/" + std::to_string(c.parameter));
    });
    for (std::uint8_t page : {1, 4, 5}) {
        ASSERT_TRUE(Write(HostFrame(1, {0x44, page})));
        auto transfer = Read(350);
        const auto rest = Read(350);
        ASSERT_TRUE(transfer && rest);
        transfer->insert(transfer->end(), rest->begin(), rest->end());
        ASSERT_EQ(transfer->size(), 700u);
        // A page number outside 1..4 gets the filler only.
        const std::uint8_t expected = page <= 4 ? page : 0xA5;
        EXPECT_EQ(Bytes(transfer->begin() + 9, transfer->begin() + 265), Bytes(256, expected)) << int{page};
        EXPECT_EQ((*transfer)[8], 0xA5);
        EXPECT_EQ((*transfer)[265], 0xA5);
    }
    EXPECT_THAT(hooked, ElementsAre("68/1", "68/4", "68/5"));
}

}  // namespace
}  // namespace kestrane::sim
