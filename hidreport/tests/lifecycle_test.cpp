#include <gtest/gtest.h>

#include <vector>

#include "report_sender.h"
#include "sim_devices.h"

namespace quelmar {
namespace {

TEST(Lifecycle, MixedCallsLeaveAtMostOneHandleOpen) {
    sim::SimulatedHid hid;
    hid.devices.push_back(testing::MatchingDevice());
    hid.devices[0].reads.assign(100, {sim::ReadKind::Answer});
    ReportSender sender(hid);
    for (int type : {3, 18, 0, 19, 3, 5, 18, 18, -7, 1, 3, 2, 19, 17, 18}) {
        SCOPED_TRACE(type);
        sender.SendReport(type);
        EXPECT_LE(hid.OpenHandleCount(), 1u);
        EXPECT_EQ(hid.OpenHandleCount(), hid.OpenHandleCount(OpenMode::Write));
    }
    EXPECT_EQ(hid.badCloses, 0u);
}

TEST(Lifecycle, DetachClosesWhatIsOpen) {
    for (int type : {3, 18, 19, 5}) {
        SCOPED_TRACE(type);
        sim::SimulatedHid hid;
        hid.devices.push_back(testing::MatchingDevice());
        ReportSender sender(hid);
        sender.SendReport(type);
        sender.Detach();
        EXPECT_EQ(hid.OpenHandleCount(), 0u);
        sender.Detach();
        EXPECT_EQ(hid.badCloses, 0u);
    }
}

TEST(Lifecycle, AHandleLeftOpenIsClosedWhenTheDeviceIsGone) {
    sim::SimulatedHid hid;
    hid.devices.push_back(testing::MatchingDevice());
    ReportSender sender(hid);
    EXPECT_EQ(sender.SendReport(3), 1);
    EXPECT_EQ(hid.OpenHandleCount(), 1u);
    hid.devices[0].vendorId = 0x845E;
    hid.console.clear();
    EXPECT_EQ(sender.SendReport(5), 0);
    EXPECT_EQ(hid.OpenHandleCount(), 0u);
    EXPECT_EQ(hid.console, "");
    EXPECT_EQ(hid.badCloses, 0u);
}

}  // namespace
}  // namespace quelmar
