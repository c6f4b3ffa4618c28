#include "scsi_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "sim_fixture.h"
#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

using sim::RequestFault;
using sim::ScsiAnswer;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using ScsiTransportTest = testing::ScriptedLinkTest;

struct ProbeCase {
    const char* name;
    std::array<std::uint8_t, 2> identity;
    std::optional<RequestFault> fault;
    int expected;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeTest : public ScsiTransportTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, AcceptsOnlyAFullGoodIdentityAnswer) {
    const ProbeCase& c = GetParam();
    bench_.scanner->SetIdentity(c.identity);
    if (c.fault) world_.SetRequestFault(1, *c.fault);
    EXPECT_EQ(ProbeScanner(world_, link_->drive()), c.expected);
    ASSERT_EQ(world_.Requests().size(), 1u);
    const auto& request = world_.Requests()[0];
    EXPECT_THAT(request.cdb, ElementsAre(CdbIdentify, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(request.direction, DataDirection::In);
    EXPECT_EQ(request.transferLength, 2u);
}

using Kind = RequestFault::Kind;
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeTest,
    ::testing::Values(ProbeCase{"Scanner", ScannerIdentity, std::nullopt, 0},
                      ProbeCase{"WrongIdentity", {ScannerIdentity[1], ScannerIdentity[0]}, std::nullopt, 1},
                      ProbeCase{"ZeroAnswer", {0, 0}, std::nullopt, 1},
                      ProbeCase{"RequestFails", ScannerIdentity, RequestFault{Kind::Fail}, 1},
                      ProbeCase{"CheckCondition", ScannerIdentity, RequestFault{Kind::CheckCondition}, 1},
                      ProbeCase{"OneByteDelivered", ScannerIdentity, RequestFault{Kind::ShortTransfer, 1}, 1},
                      ProbeCase{"NothingDelivered", ScannerIdentity, RequestFault{Kind::ShortTransfer, 0}, 1},
                      ProbeCase{"OverReported", ScannerIdentity, RequestFault{Kind::ReportLength, 3}, 1},
                      ProbeCase{"UnderReported", ScannerIdentity, RequestFault{Kind::ReportLength, 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScsiTransportTest, ProbeOfNoHandleSendsNothing) {
    EXPECT_EQ(ProbeScanner(world_, kInvalidDevice), -1);
    EXPECT_TRUE(world_.Requests().empty());
}

TEST_F(ScsiTransportTest, ProbeRefusesTheIdentityWithABadStatus) {
    // A device that delivers the very bytes but reports CHECK CONDITION.
    auto script = std::make_shared<sim::ScriptedResponder>();
    script->Push(
        {true, sim::kCheckCondition, {ScannerIdentity.begin(), ScannerIdentity.end()}, std::nullopt});
    world_.SetDrive('G', DriveType::Removable, world_.AddDevice(script));
    const DeviceHandle device = world_.Open(sim::SimScannerWorld::DrivePath('G'));
    EXPECT_EQ(ProbeScanner(world_, device), 1);
    world_.Close(device);
}

TEST(ScannerIdentityValue, IsNoAnswerOfNothing) {
    EXPECT_NE(ScannerIdentity, (std::array<std::uint8_t, 2>{}));
}

TEST_F(ScsiTransportTest, ProbeOfAForeignDiskFails) {
    const DeviceHandle stick = world_.Open(sim::SimScannerWorld::DrivePath('D'));
    EXPECT_EQ(ProbeScanner(world_, stick), 1);
    world_.Close(stick);
}

TEST_F(ScsiTransportTest, WriteSendsTheBytesWithTheWriteCommand) {
    script_->Push(ScsiAnswer::Good());
    const auto data = testing::Counting(13);
    EXPECT_EQ(ScsiWrite(link_.get(), data.data(), 13), 0);
    ASSERT_EQ(world_.Requests().size(), 1u);
    const auto& request = world_.Requests()[0];
    EXPECT_THAT(request.cdb, ElementsAre(CdbWriteData, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(request.direction, DataDirection::Out);
    EXPECT_THAT(request.dataOut, ElementsAreArray(data));
}

TEST_F(ScsiTransportTest, WriteHalvesOfAnOddLengthLeaveTheLastByte) {
    script_->Push(ScsiAnswer::Good());
    script_->Push(ScsiAnswer::Good());
    const auto data = testing::Counting(7);
    EXPECT_EQ(ScsiWriteHalves(link_.get(), data.data(), 7), 0);
    ASSERT_EQ(world_.Requests().size(), 2u);
    EXPECT_THAT(world_.Requests()[0].dataOut, ElementsAre(1, 2, 3));
    EXPECT_THAT(world_.Requests()[1].dataOut, ElementsAre(4, 5, 6));
}

TEST_F(ScsiTransportTest, FailedRequestsGiveOne) {
    world_.SetRequestFault(1, {Kind::Fail});
    world_.SetRequestFault(2, {Kind::Fail});
    world_.SetRequestFault(4, {Kind::Fail});
    world_.SetRequestFault(5, {Kind::Fail});
    std::uint8_t byte = 0;
    std::uint32_t length = 64;
    std::array<std::uint8_t, 64> buffer{};
    EXPECT_EQ(ScsiWrite(link_.get(), &byte, 1), 1);
    EXPECT_EQ(ScsiRead(link_.get(), buffer.data(), length), 1);
    EXPECT_EQ(length, 64u);
    script_->Push(ScsiAnswer::Good());
    EXPECT_EQ(ScsiWriteHalves(link_.get(), buffer.data(), 64), 1) << "second half fails";
    EXPECT_EQ(ScsiReadHalves(link_.get(), buffer.data(), 64), 1) << "first half fails, no second";
    EXPECT_EQ(world_.Requests().size(), 5u);
}

TEST_F(ScsiTransportTest, RequestsEndedWithABadStatusGiveOne) {
    world_.SetRequestFault(1, {Kind::CheckCondition});
    world_.SetRequestFault(2, {Kind::CheckCondition});
    world_.SetRequestFault(4, {Kind::CheckCondition});
    // A faulted request leaves the script alone: this answer is the first half's.
    script_->Push(ScsiAnswer::Good(testing::Counting(32)));
    std::array<std::uint8_t, 64> buffer{};
    std::uint32_t length = 64;
    EXPECT_EQ(ScsiWrite(link_.get(), buffer.data(), 4), 1);
    EXPECT_EQ(ScsiRead(link_.get(), buffer.data(), length), 1);
    EXPECT_EQ(ScsiReadHalves(link_.get(), buffer.data(), 64), 1) << "second half with a bad status";
    EXPECT_EQ(world_.Requests().size(), 4u);
}

TEST_F(ScsiTransportTest, NoLinkSendsNothing) {
    std::uint8_t buffer[4] = {};
    std::uint32_t length = 4;
    EXPECT_EQ(ScsiWrite(nullptr, buffer, 4), 1);
    EXPECT_EQ(ScsiRead(nullptr, buffer, length), 1);
    EXPECT_EQ(ScsiWriteHalves(nullptr, buffer, 4), 1);
    EXPECT_EQ(ScsiReadHalves(nullptr, buffer, 4), 1);
    EXPECT_EQ(ScsiRead(link_.get(), nullptr, length), 1);
    EXPECT_EQ(ScsiWrite(link_.get(), nullptr, 4), 1);
    EXPECT_TRUE(world_.Requests().empty());
}

TEST_F(ScsiTransportTest, OneByteReadGoesOutAsTwoWithoutOverrunningTheCaller) {
    script_->Push(ScsiAnswer::Good({0xA1, 0xA2}));
    const auto byte = std::make_unique<std::uint8_t[]>(1);  // exactly one byte: an overrun trips ASan
    std::uint32_t length = 1;
    EXPECT_EQ(ScsiRead(link_.get(), byte.get(), length), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(byte[0], 0xA1);
    ASSERT_EQ(world_.Requests().size(), 1u);
    EXPECT_THAT(world_.Requests()[0].cdb, ElementsAre(CdbReadData, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(world_.Requests()[0].transferLength, 2u);
}

struct ReadLengthCase {
    const char* name;
    std::uint32_t asked;
    std::size_t deviceBytes;
    std::optional<RequestFault> fault;
    std::uint32_t handedBack;
};

void PrintTo(const ReadLengthCase& c, std::ostream* os) { *os << c.name; }

class ReadLengthTest : public ScsiTransportTest, public ::testing::WithParamInterface<ReadLengthCase> {};

TEST_P(ReadLengthTest, HandsBackWhatArrivedAndNeverMoreThanAsked) {
    const ReadLengthCase& c = GetParam();
    script_->Push(ScsiAnswer::Good(testing::Counting(c.deviceBytes)));
    if (c.fault) world_.SetRequestFault(1, *c.fault);
    std::vector<std::uint8_t> buffer(c.asked);
    std::uint32_t length = c.asked;
    EXPECT_EQ(ScsiRead(link_.get(), buffer.data(), length), 0);
    EXPECT_EQ(length, c.handedBack);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ReadLengthTest,
    ::testing::Values(ReadLengthCase{"Full", 64, 64, std::nullopt, 64},
                      ReadLengthCase{"DeviceHasLess", 64, 20, std::nullopt, 20},
                      ReadLengthCase{"ShortTransfer", 64, 64, RequestFault{Kind::ShortTransfer, 9}, 9},
                      ReadLengthCase{"OverReported", 64, 64, RequestFault{Kind::ReportLength, 5000}, 64},
                      ReadLengthCase{"OverReportedOneByte", 1, 2,
                                     RequestFault{Kind::ReportLength, 0xFFFFFFFF}, 1},
                      ReadLengthCase{"NothingAsked", 0, 8, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScsiTransportTest, ReadHalvesOfAFrameAreTwoFullReads) {
    const auto frame = testing::Counting(92160);
    script_->Push(ScsiAnswer::Good({frame.begin(), frame.begin() + 46080}));
    script_->Push(ScsiAnswer::Good({frame.begin() + 46080, frame.end()}));
    std::vector<std::uint8_t> buffer(92160);
    EXPECT_EQ(ScsiReadHalves(link_.get(), buffer.data(), 92160), 0);
    EXPECT_THAT(AskedLengths(), ElementsAre(46080, 46080));
    EXPECT_EQ(buffer, frame);
}

TEST_F(ScsiTransportTest, ReadHalvesOfAnOddLengthReadEveryByte) {
    script_->Push(ScsiAnswer::Good({1, 2, 3}));
    script_->Push(ScsiAnswer::Good({4, 5, 6, 7}));
    std::vector<std::uint8_t> buffer(7);
    EXPECT_EQ(ScsiReadHalves(link_.get(), buffer.data(), 7), 0);
    EXPECT_THAT(AskedLengths(), ElementsAre(3, 4));
    EXPECT_THAT(buffer, ElementsAre(1, 2, 3, 4, 5, 6, 7));
}

TEST_F(ScsiTransportTest, ReadHalvesClampAnOverReportedFirstHalf) {
    script_->Push(ScsiAnswer::Good(testing::Counting(350)));
    script_->Push(ScsiAnswer::Good(testing::Counting(350, 0x80)));
    world_.SetRequestFault(1, {Kind::ReportLength, 60000});
    std::vector<std::uint8_t> buffer(700);
    EXPECT_EQ(ScsiReadHalves(link_.get(), buffer.data(), 700), 0);
    EXPECT_THAT(AskedLengths(), ElementsAre(350, 350));
    EXPECT_EQ(buffer[349], static_cast<std::uint8_t>(1 + 349));
    EXPECT_EQ(buffer[350], 0x80);
}

TEST_F(ScsiTransportTest, ReadHalvesAfterAShortFirstHalfAskAsMuchAgain) {
    script_->Push(ScsiAnswer::Good(testing::Counting(100)));
    script_->Push(ScsiAnswer::Good(testing::Counting(46080, 0x80)));
    std::vector<std::uint8_t> buffer(92160);
    EXPECT_EQ(ScsiReadHalves(link_.get(), buffer.data(), 92160), 0);
    EXPECT_THAT(AskedLengths(), ElementsAre(46080, 100));
    EXPECT_EQ(buffer[100], 0x80);
    EXPECT_EQ(buffer[200], 0);
}

}  // namespace
}  // namespace kestrane
