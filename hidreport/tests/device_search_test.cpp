#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console_messages.h"
#include "report_sender.h"
#include "sim_devices.h"

namespace quelmar {
namespace {

using testing::MatchingDevice;
using testing::OtherDevice;

sim::SimDevice Faulty(sim::DeviceFaults faults, std::string path) {
    sim::SimDevice device = MatchingDevice(std::move(path));
    device.faults = faults;
    return device;
}

struct SearchCase {
    const char* name;
    std::vector<sim::SimDevice> devices;
    bool listFails = false;
    int result = 0;
    std::string console;
    std::optional<std::size_t> receiver;  // the device that gets the report
};

std::vector<SearchCase> SearchCases() {
    const std::string ok(kWriteOpenSucceeded);
    const std::string failed(kWriteOpenFailed);
    return {
        {"absent", {}, false, 0, "", std::nullopt},
        {"class list fails", {MatchingDevice()}, true, 0, "", std::nullopt},
        {"wrong vendor", {OtherDevice(0x845E, 0x1414)}, false, 0, "", std::nullopt},
        {"wrong product", {OtherDevice(0x10C4, 0x1415)}, false, 0, "", std::nullopt},
        {"inspection open fails", {Faulty({.inspectOpenFails = true}, "p0")}, false, 0, "", std::nullopt},
        {"attributes fail", {Faulty({.attributesFail = true}, "p0")}, false, 0, "", std::nullopt},
        {"detail fails", {Faulty({.detailFails = true}, "p0")}, false, 0, "", std::nullopt},
        {"caps fail", {Faulty({.capsFail = true}, "p0")}, false, 0, "", std::nullopt},
        {"faulty entries are skipped",
         {Faulty({.detailFails = true}, "p0"), Faulty({.inspectOpenFails = true}, "p1"),
          Faulty({.attributesFail = true}, "p2"), Faulty({.capsFail = true}, "p3"), OtherDevice(0x845E, 1),
          MatchingDevice("p5")},
         false,
         1,
         ok,
         5},
        {"two matches", {MatchingDevice("p0"), MatchingDevice("p1")}, false, 1, ok, 0},
        {"write open fails", {Faulty({.writeOpenFails = true}, "p0")}, false, 0, failed, std::nullopt},
        {"write open fails on the first of two matches",
         {Faulty({.writeOpenFails = true}, "p0"), MatchingDevice("p1")},
         false,
         0,
         failed,
         std::nullopt},
    };
}

TEST(DeviceSearch, Table) {
    for (const SearchCase& c : SearchCases()) {
        SCOPED_TRACE(c.name);
        sim::SimulatedHid hid;
        hid.devices = c.devices;
        hid.listFails = c.listFails;
        ReportSender sender(hid);

        EXPECT_EQ(sender.SendReport(5), c.result);
        EXPECT_EQ(hid.console, c.console);
        if (c.receiver) {
            ASSERT_EQ(hid.written.size(), 1u);
            EXPECT_EQ(hid.written[0].device, *c.receiver);
        } else {
            EXPECT_TRUE(hid.written.empty());
        }
        EXPECT_EQ(hid.OpenHandleCount(), 0u);
        EXPECT_EQ(hid.badCloses, 0u);
    }
}

TEST(DeviceSearch, FindHidDeviceTellsWhetherTheDeviceIsOpen) {
    sim::SimulatedHid hid;
    ReportSender sender(hid);
    EXPECT_FALSE(sender.FindHidDevice());
    hid.devices = {Faulty({.writeOpenFails = true}, "p0")};
    EXPECT_FALSE(sender.FindHidDevice());
    hid.devices = {MatchingDevice()};
    EXPECT_TRUE(sender.FindHidDevice());
    EXPECT_EQ(hid.OpenHandleCount(OpenMode::Write), 1u);
    EXPECT_EQ(hid.OpenHandleCount(OpenMode::Inspect), 0u);
}

}  // namespace
}  // namespace quelmar
