/*
 * Runs the discovery code against simulated drive worlds given as a table, where each row arranges
 * one world and states what a search in it must do. A fixture builds the standard bench and then
 * lets the row change it. One test opens a link by index and compares the order of open attempts,
 * the result and the handle left open; the other counts scanners in the same kind of world. Both
 * end by checking that no device stays open.
 */
#include "usb_disk_discovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

#include "scanner_link.h"
#include "sim_fixture.h"
#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

using sim::SimScannerWorld;
using ::testing::ElementsAreArray;

std::string Drive(char letter) { return SimScannerWorld::DrivePath(letter); }
// Namespace-scope objects in one file are initialized top to bottom, and the case table copies
// these strings, so they must stay above it.
const std::string kScannerPath = sim::kBenchScannerInterface;
const std::string kStickPath = sim::kBenchForeignInterface;

// A world to search and what the search must do in it.
struct DiscoveryCase {
    const char* name;
    std::function<void(SimScannerWorld&, sim::SimBench&)> arrange;
    std::int32_t deviceIndex;
    std::string openedPath;  // empty: the open fails
    // Paths in the order they are tried, including those whose open fails or whose probe rejects
    // the device.
    std::vector<std::string> attempts;
    // Expected from the counting function, whatever deviceIndex says. A scanner with both a letter
    // and an interface is counted twice, so the plain bench gives 2.
    int count;
};

// GoogleTest finds this by overload and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }

void Bench(SimScannerWorld&, sim::SimBench&) {}

// Gives the new device the identity the probe accepts. It gets no disk interface, so only a drive
// letter can lead to it.
sim::DeviceId AddScanner(SimScannerWorld& world) {
    return world.AddDevice(std::make_shared<sim::SimScanner>(ScannerIdentity));
}

const DiscoveryCase kCases[] = {
    {"ScannerByLetter", Bench, 0, Drive('E'), {Drive('D'), Drive('E')}, 2},
    {"SecondIndexCountsInterfacesAnew", Bench, 1, "", {Drive('D'), Drive('E'), kStickPath, kScannerPath}, 2},
    {"NegativeIndexTouchesNothing", Bench, -1, "", {}, 2},
    {"OnlyRemovableAndCdRomLettersCToZ",
     [](SimScannerWorld& w, sim::SimBench& b) {
         // The bench scanner sits behind every letter changed here, so a wrongly tried one would
         // open it and show up in the attempts. B is removable but lies before C, where the walk
         // starts; Z proves that the last letter is included.
         w.SetDrive('E', DriveType::Fixed, b.scannerDevice);
         w.SetDrive('G', DriveType::Remote, b.scannerDevice);
         w.SetDrive('H', DriveType::NoRootDir, b.scannerDevice);
         w.SetDrive('I', DriveType::Unknown, b.scannerDevice);
         w.SetDrive('J', DriveType::RamDisk, b.scannerDevice);
         w.SetDrive('B', DriveType::Removable, b.scannerDevice);
         w.SetDrive('Z', DriveType::CdRom, b.scannerDevice);
     },
     0,
     Drive('Z'),
     {Drive('D'), Drive('Z')},
     2},
    {"ScannerWithoutALetter",
     [](SimScannerWorld& w, sim::SimBench&) { w.SetDrive('E', DriveType::NoRootDir); },
     0,
     kScannerPath,
     {Drive('D'), kStickPath, kScannerPath},
     1},
    {"SecondScannerByLetter",
     [](SimScannerWorld& w, sim::SimBench&) { w.SetDrive('G', DriveType::CdRom, AddScanner(w)); },
     1,
     Drive('G'),
     {Drive('D'), Drive('E'), Drive('G')},
     3},
    {"WrongIdentityIsPassedOver",
     [](SimScannerWorld&, sim::SimBench& b) {
         // Letter E and the scanner's interface lead to this same device, so both ways are tried
         // and both fail the probe.
         b.scanner->SetIdentity({0x00, 0x00});
     },
     0,
     "",
     {Drive('D'), Drive('E'), kStickPath, kScannerPath},
     0},
    {"DeviceThatDoesNotOpenIsPassedOver",
     [](SimScannerWorld& w, sim::SimBench&) {
         // The failed open still counts as an attempt. The bench scanner stays reachable through
         // its interface, which is why the search succeeds and the count is 1.
         w.SetDrive('E', DriveType::Removable,
                    w.AddDevice(std::make_shared<sim::SimScanner>(ScannerIdentity), false));
     },
     0,
     kScannerPath,
     {Drive('D'), Drive('E'), kStickPath, kScannerPath},
     1},
    {"NoScannerAndNoInterfaceList",
     [](SimScannerWorld& w, sim::SimBench&) {
         w.SetDrive('E', DriveType::NoRootDir);
         w.SetInterfaceListMissing(true);
     },
     0,
     "",
     {Drive('D')},
     0},
    {"MissingDetailSizeSkipsTheInterface",
     [](SimScannerWorld& w, sim::SimBench&) {
         w.SetDrive('E', DriveType::NoRootDir);
         // Interface 0 is the foreign stick and interface 1 the scanner. The stick's path is
         // missing from the attempts, yet the walk goes on to the scanner.
         w.DiskInterface(0).detailSize = 0;
     },
     0,
     kScannerPath,
     {Drive('D'), kScannerPath},
     1},
    {"DetailSizeBelowTheHeaderSkipsTheInterface",
     [](SimScannerWorld& w, sim::SimBench&) {
         w.SetDrive('E', DriveType::NoRootDir);
         // One byte below the limit, the largest size that is still passed over.
         w.DiskInterface(0).detailSize = kInterfaceDetailHeaderSize - 1;
     },
     0,
     kScannerPath,
     {Drive('D'), kScannerPath},
     1},
    {"DetailReadFailureEndsTheSearch",
     [](SimScannerWorld& w, sim::SimBench&) {
         w.SetDrive('E', DriveType::NoRootDir);
         // Unlike a bad size, a failed read stops the walk, so the scanner at interface 1 is never
         // reached.
         w.DiskInterface(0).detailReadFails = true;
     },
     0,
     "",
     {Drive('D')},
     0},
    {"DetailBlockTooSmallForThePathEndsTheSearch",
     [](SimScannerWorld& w, sim::SimBench&) {
         w.SetDrive('E', DriveType::NoRootDir);
         // Large enough to pass the header check, so the failure comes from reading the path and
         // ends the walk instead of skipping one interface.
         w.DiskInterface(0).detailSize = kInterfaceDetailHeaderSize + 2;
     },
     0,
     "",
     {Drive('D')},
     0},
    {"EnumerationFailureEndsTheWalk",
     [](SimScannerWorld& w, sim::SimBench&) {
         w.SetDrive('E', DriveType::NoRootDir);
         w.DiskInterface(0).enumerationFails = true;
     },
     0,
     "",
     {Drive('D')},
     0},
};

class DiscoveryTest : public ::testing::TestWithParam<DiscoveryCase> {
protected:
    void SetUp() override {
        // The bench must exist first, as the case changes its drives, interfaces and devices.
        bench_ = sim::BuildBench(world_);
        GetParam().arrange(world_, bench_);
    }

    SimScannerWorld world_;
    sim::SimBench bench_;
};

TEST_P(DiscoveryTest, OpensTheScannerOfTheIndexAndClosesEveryOtherDevice) {
    const DiscoveryCase& c = GetParam();
    LinkHolder link;
    const int result = OpenUsbDiskLink(world_, link, c.deviceIndex, 128);
    // Order and number both matter: an extra open after the wanted scanner was found fails here
    // too.
    EXPECT_THAT(world_.OpenAttempts(), ElementsAreArray(c.attempts));
    if (c.openedPath.empty()) {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(link, nullptr);
    } else {
        // Must be an ASSERT, since the lines below dereference the link.
        ASSERT_EQ(result, 0);
        EXPECT_EQ(link->kind(), LinkUsbDisk);
        EXPECT_EQ(link->packetSize(), 128);
        // The handles of devices passed over on the way are closed already, leaving just the
        // link's own.
        EXPECT_EQ(world_.OpenHandleCount(), 1);
        // The link's handle is the one opened for the scanner's path.
        EXPECT_EQ(world_.Requests().back().path, c.openedPath);
        EXPECT_EQ(CloseLink(link), 0);
    }
    testing::ExpectNothingLeftOpen(world_);
}

TEST_P(DiscoveryTest, CountsEveryScannerAndClosesWhatItOpened) {
    EXPECT_EQ(CountUsbDiskScanners(world_), GetParam().count);
    testing::ExpectNothingLeftOpen(world_);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Worlds, DiscoveryTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrane
