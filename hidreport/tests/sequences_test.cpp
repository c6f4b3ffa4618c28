#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "report_sender.h"
#include "sim_devices.h"

namespace quelmar {
namespace {

using sim::ReadKind;
using sim::ScriptedRead;
using sim::ScriptedWrite;
using testing::kHeadA;
using testing::kHeadB;
using testing::kHeadC;
using testing::OnTheWire;
using testing::SingleHead;

constexpr std::uint16_t kLength = 65;

std::vector<std::vector<std::uint8_t>> Wire(const std::vector<std::vector<std::uint8_t>>& heads) {
    std::vector<std::vector<std::uint8_t>> wire;
    for (const auto& head : heads) wire.push_back(OnTheWire(head, kLength));
    return wire;
}

// One matching device of output report length kLength and input report length 64, and a sender over it.
struct Rig {
    Rig() { hid.devices.push_back(testing::MatchingDevice("\\\\?\\hid#vid_10c4&pid_1414#1", kLength, 64)); }
    Rig(const Rig&) = delete;

    sim::SimDevice& device() { return hid.devices[0]; }

    sim::SimulatedHid hid;
    ReportSender sender{hid};
};

class Sequences : public ::testing::Test, protected Rig {};

TEST(SequenceTables, Type18EndsAtAReportThatWentTwiceOrFailed) {
    struct Case {
        const char* name;
        std::deque<ScriptedWrite> writes;
        std::vector<std::vector<std::uint8_t>> sent;
        std::vector<std::uint32_t> sleeps;
    };
    const std::vector<Case> cases = {
        {"A moves nothing", {ScriptedWrite::Nothing()}, {kHeadA, kHeadA}, {300}},
        {"A moves nothing twice",
         {ScriptedWrite::Nothing(), ScriptedWrite::Nothing()},
         {kHeadA, kHeadA},
         {300}},
        {"A moves part of the report", {ScriptedWrite::Partial(3)}, {kHeadA}, {300}},
        {"B moves nothing", {{}, ScriptedWrite::Nothing()}, {kHeadA, kHeadB, kHeadB}, {300, 300}},
        {"C fails", {{}, {}, ScriptedWrite::Nothing()}, {kHeadA, kHeadB, kHeadC}, {300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto& hid = rig.hid;
        rig.device().writes = c.writes;
        rig.device().reads = {{ReadKind::Answer}};

        EXPECT_EQ(rig.sender.SendReport(18), 0);
        EXPECT_EQ(testing::WrittenBytes(hid), Wire(c.sent));
        EXPECT_EQ(hid.sleeps, c.sleeps);
        EXPECT_EQ(hid.reads, 0u);
        EXPECT_EQ(hid.OpenHandleCount(OpenMode::Read), 0u);
        EXPECT_EQ(hid.OpenHandleCount(OpenMode::Write), 1u);
    }
}

TEST_F(Sequences, Type18ReadsTheAnswerOnAReadHandleOpenedBeforeReportA) {
    device().reads = {{ReadKind::Empty}, {ReadKind::Silent}, {ReadKind::Fails}, {ReadKind::Answer}};
    EXPECT_EQ(sender.SendReport(18), 1);
    EXPECT_EQ(testing::WrittenBytes(hid), Wire({kHeadA, kHeadB, kHeadC}));
    ASSERT_EQ(hid.written.size(), 3u);
    EXPECT_EQ(hid.written[0].readHandlesOpen, 1u);
    EXPECT_EQ(hid.reads, 4u);
    EXPECT_EQ(hid.sleeps, (std::vector<std::uint32_t>{300, 300, 200, 200}));
    EXPECT_EQ(hid.clockMs, 300u + 300u + 200u + 200u + 200u);
    EXPECT_EQ(hid.OpenHandleCount(OpenMode::Read), 0u);
}

TEST(SequenceTables, Type18GivesUpWaitingAtTheBound) {
    for (ReadKind kind : {ReadKind::Silent, ReadKind::Empty, ReadKind::Fails}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Rig rig;
        auto& hid = rig.hid;
        rig.device().reads.assign(1000, ScriptedRead{kind});

        EXPECT_EQ(rig.sender.SendReport(18), 0);
        EXPECT_EQ(hid.reads, static_cast<std::size_t>(kAnswerWaitRounds));
        EXPECT_EQ(hid.clockMs, 600u + kAnswerWaitRounds * kAnswerRoundMs);
        EXPECT_EQ(hid.OpenHandleCount(OpenMode::Read), 0u);
        EXPECT_EQ(hid.badCloses, 0u);
    }
}

TEST_F(Sequences, Type18WithoutInputReportHasNothingToWaitFor) {
    device().lengths.input = 0;
    EXPECT_EQ(sender.SendReport(18), 1);
    EXPECT_EQ(hid.written.size(), 3u);
    EXPECT_EQ(hid.reads, 0u);
    EXPECT_EQ(hid.written[0].readHandlesOpen, 0u);
}

TEST_F(Sequences, Type18SendsNothingWhenTheAnswerCannotBeRead) {
    device().faults.readOpenFails = true;
    EXPECT_EQ(sender.SendReport(18), 0);
    EXPECT_TRUE(hid.written.empty());
    EXPECT_EQ(hid.OpenHandleCount(OpenMode::Write), 1u);
}

TEST_F(Sequences, Type1RepeatsUntilItGoesThrough) {
    device().writes.assign(4, ScriptedWrite::Nothing());
    EXPECT_EQ(sender.SendReport(1), 1);
    EXPECT_EQ(testing::WrittenBytes(hid), std::vector(5, OnTheWire(SingleHead(1), kLength)));
    EXPECT_EQ(hid.sleeps, std::vector<std::uint32_t>(3, 300));
    EXPECT_EQ(hid.OpenHandleCount(), 0u);
}

TEST_F(Sequences, Type1GivesUpAtTheBound) {
    device().writes.assign(1000, ScriptedWrite::Nothing());
    EXPECT_EQ(sender.SendReport(1), 0);
    EXPECT_EQ(hid.written.size(), 2u * kType1MaxSendSteps);
    EXPECT_EQ(hid.sleeps.size(), static_cast<std::size_t>(kType1MaxSendSteps));
    EXPECT_EQ(hid.OpenHandleCount(), 0u);
}

TEST(SequenceTables, SendStepRepeatsOnlyAWriteThatMovedNothing) {
    struct Case {
        const char* name;
        std::deque<ScriptedWrite> writes;
        std::size_t writeCount;
        int result;
    };
    const std::vector<Case> cases = {
        {"first write goes", {}, 1, 1},
        {"first moves nothing, second goes", {ScriptedWrite::Nothing()}, 2, 1},
        {"both move nothing", {ScriptedWrite::Nothing(), ScriptedWrite::Nothing()}, 2, 0},
        {"short write is a failure", {ScriptedWrite::Partial(3)}, 1, 0},
        {"whole write reported as failed", {{false, std::nullopt, sim::kErrorGenFailure}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto& hid = rig.hid;
        rig.device().writes = c.writes;
        EXPECT_EQ(rig.sender.SendReport(5), c.result);
        EXPECT_EQ(hid.written.size(), c.writeCount);
        EXPECT_EQ(hid.sleeps, std::vector<std::uint32_t>{300});
    }
}

TEST_F(Sequences, AnErrorLeftByTheSearchDoesNotFailAGoodSend) {
    hid.staleListError = sim::kErrorInsufficientBuffer;
    device().reads = {{ReadKind::Answer}};
    for (int type : {1, 3, 5, 18}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(sender.SendReport(type), 1);
    }
    EXPECT_EQ(hid.written.size(), 1u + 1u + 1u + 3u);
}

}  // namespace
}  // namespace quelmar
