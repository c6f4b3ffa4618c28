#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "console_messages.h"
#include "report_sender.h"
#include "sim_devices.h"

namespace quelmar {
namespace {

using testing::OnTheWire;
using testing::SingleHead;

struct Expected {
    std::vector<std::vector<std::uint8_t>> writes;
    std::vector<std::uint32_t> sleeps;
    bool writeHandleOpen = false;
    int result = 0;
};

Expected ExpectedFor(int type, std::size_t length) {
    if (type < 1 || type > 18) return {{}, {}, true, 0};
    if (type == 18) {
        using testing::kHeadA, testing::kHeadB, testing::kHeadC;
        return {{OnTheWire(kHeadA, length), OnTheWire(kHeadB, length), OnTheWire(kHeadC, length)},
                {300, 300},
                true,
                1};
    }
    return {{OnTheWire(SingleHead(type), length)}, {300}, type == 3, 1};
}

class SendReportTable : public ::testing::TestWithParam<std::tuple<int, std::uint16_t>> {};

TEST_P(SendReportTable, WritesSleepsHandleResultAndConsole) {
    auto [type, length] = GetParam();
    sim::SimulatedHid hid;
    hid.devices.push_back(testing::MatchingDevice("\\\\?\\hid#vid_10c4&pid_1414#1", length, 64));
    hid.devices[0].reads = {{sim::ReadKind::Answer}};
    ReportSender sender(hid);

    int result = sender.SendReport(type);

    Expected expected = ExpectedFor(type, length);
    EXPECT_EQ(result, expected.result);
    EXPECT_EQ(testing::WrittenBytes(hid), expected.writes);
    EXPECT_EQ(hid.sleeps, expected.sleeps);
    EXPECT_EQ(hid.OpenHandleCount(OpenMode::Write), expected.writeHandleOpen ? 1u : 0u);
    EXPECT_EQ(hid.OpenHandleCount(), hid.OpenHandleCount(OpenMode::Write));
    EXPECT_EQ(hid.console, std::string(kWriteOpenSucceeded));
    EXPECT_EQ(hid.badCloses, 0u);
}

INSTANTIATE_TEST_SUITE_P(TypesByOutputLength, SendReportTable,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 5, 17, 18, 19),
                                            ::testing::Values<std::uint16_t>(6, 9, 65, 68, 100)));

TEST(SendReport, OutputReportLengthZeroSendsNothing) {
    for (int type : {1, 3, 5, 18}) {
        SCOPED_TRACE(type);
        sim::SimulatedHid hid;
        hid.devices.push_back(testing::MatchingDevice("\\\\?\\hid#vid_10c4&pid_1414#1", 0, 64));
        ReportSender sender(hid);
        EXPECT_EQ(sender.SendReport(type), 0);
        EXPECT_TRUE(hid.written.empty());
        EXPECT_TRUE(hid.sleeps.empty());
    }
}

}  // namespace
}  // namespace quelmar
