// The simulator's own faults table and bookkeeping: the tests of the link
// rely on each of them.
#include "sim_scanner_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "sim_bench.h"
#include "usb_disk_protocol.h"

namespace kestrane::sim {
namespace {

using ::testing::ElementsAre;

PassThroughRequest ReadRequest(std::uint8_t* buffer, std::uint32_t length) {
    PassThroughRequest request;
    request.cdb[0] = CdbReadData;
    request.data = buffer;
    request.transferLength = length;
    return request;
}

class SimWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench_ = BuildBench(world_);
        bench_.scanner->SetDataResponder(script_);
        scanner_ = world_.Open(SimScannerWorld::DrivePath(kBenchScannerLetter));
    }

    SimScannerWorld world_;
    SimBench bench_;
    std::shared_ptr<ScriptedResponder> script_ = std::make_shared<ScriptedResponder>();
    DeviceHandle scanner_ = kInvalidDevice;
};

TEST_F(SimWorldTest, FaultsStrikeTheirNumberedRequestOnly) {
    struct Case {
        RequestFault fault;
        PassThroughResult expected;
        std::uint8_t firstByte;
    };
    for (const Case c : {Case{{RequestFault::Kind::Fail}, {false, 0, 0}, 0},
                         Case{{RequestFault::Kind::CheckCondition}, {true, kCheckCondition, 0}, 0},
                         Case{{RequestFault::Kind::ShortTransfer, 3}, {true, 0, 3}, 9},
                         Case{{RequestFault::Kind::ReportLength, 70000}, {true, 0, 70000}, 9}}) {
        SimScannerWorld world;
        const SimBench bench = BuildBench(world);
        auto script = std::make_shared<ScriptedResponder>();
        bench.scanner->SetDataResponder(script);
        script->Push(ScsiAnswer::Good({9, 9, 9, 9, 9, 9}));
        script->Push(ScsiAnswer::Good({7, 7, 7, 7, 7, 7}));
        world.SetRequestFault(1, c.fault);
        const DeviceHandle device = world.Open(SimScannerWorld::DrivePath(kBenchScannerLetter));
        std::uint8_t buffer[6] = {};
        const auto result = world.PassThrough(device, ReadRequest(buffer, 6));
        EXPECT_EQ(result.completed, c.expected.completed);
        EXPECT_EQ(result.scsiStatus, c.expected.scsiStatus);
        EXPECT_EQ(result.transferLength, c.expected.transferLength);
        EXPECT_EQ(buffer[0], c.firstByte);
        const auto next = world.PassThrough(device, ReadRequest(buffer, 6));
        EXPECT_EQ(next.transferLength, 6u) << "the second request is not struck";
        world.Close(device);
    }
}

TEST_F(SimWorldTest, DeliversNeverMoreThanTheRequestAsks) {
    script_->Push(ScsiAnswer::Good({1, 2, 3, 4, 5, 6, 7, 8}));
    std::uint8_t buffer[4] = {};
    const auto result = world_.PassThrough(scanner_, ReadRequest(buffer, 3));
    EXPECT_EQ(result.transferLength, 3u);
    EXPECT_THAT(buffer, ElementsAre(1, 2, 3, 0));
}

TEST_F(SimWorldTest, ScannerAnswersIdentityAndRefusesUnknownCommands) {
    std::uint8_t answer[2] = {};
    PassThroughRequest identify = ReadRequest(answer, 2);
    identify.cdb[0] = CdbIdentify;
    EXPECT_EQ(world_.PassThrough(scanner_, identify).transferLength, 2u);
    EXPECT_THAT(answer, ElementsAre(ScannerIdentity[0], ScannerIdentity[1]));
    PassThroughRequest other = ReadRequest(answer, 2);
    other.cdb[0] = 0x12;
    EXPECT_EQ(world_.PassThrough(scanner_, other).scsiStatus, kCheckCondition);
    EXPECT_EQ(world_.PassThrough(scanner_, ReadRequest(answer, 2)).scsiStatus, kCheckCondition)
        << "an empty script refuses";
}

TEST_F(SimWorldTest, KeepsBookOfHandlesListsAndTime) {
    EXPECT_EQ(world_.OpenHandleCount(), 1);
    EXPECT_EQ(world_.Open("\\\\.\\Q:"), kInvalidDevice);
    EXPECT_THAT(world_.OpenAttempts(), ElementsAre("\\\\.\\E:", "\\\\.\\Q:"));
    {
        const auto list = world_.DiskInterfaces();
        EXPECT_EQ(world_.LiveInterfaceLists(), 1);
        EXPECT_TRUE(list->HasMember(1));
        EXPECT_FALSE(list->HasMember(2));
        EXPECT_EQ(list->DevicePath(1, list->DetailSize(1)), std::string(kBenchScannerInterface));
        EXPECT_EQ(list->DevicePath(1, list->DetailSize(1) - 1), std::nullopt);
    }
    EXPECT_EQ(world_.LiveInterfaceLists(), 0);
    world_.Close(scanner_);
    world_.Close(scanner_);
    EXPECT_EQ(world_.OpenHandleCount(), 0);
    EXPECT_EQ(world_.UnknownHandleCloses(), 1);
    EXPECT_FALSE(world_.PassThrough(scanner_, ReadRequest(nullptr, 0)).completed);
    world_.Sleep(100);
    world_.Sleep(50);
    EXPECT_EQ(world_.ClockMs(), 150u);
}

}  // namespace
}  // namespace kestrane::sim
