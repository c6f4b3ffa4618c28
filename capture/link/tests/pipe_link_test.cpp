// The driver-pipe link against the simulated driver: counting and opening its
// devices, the control request before every transfer, the request-level and
// raw transfers with their result codes, and the transfer chunk size.
#include "pipe_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "module_bench.h"
#include "packet_exchange.h"
#include "sim_fixture.h"
#include "test_bytes.h"
#include "transfer_chunk_size.h"

namespace kestrane {
namespace {

using test::Hex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kPath = sim::kBenchPipePath;

class PipeLinkTest : public ::testing::Test {
protected:
    void SetUp() override { bench_ = sim::BuildModuleBench(world_); }
    void TearDown() override {
        link_.reset();
        testing::ExpectNothingLeftOpen(world_);
        EXPECT_THAT(bench_.pipes->Violations(), IsEmpty());
    }
    void Open() { ASSERT_EQ(OpenLink(world_, link_, LinkPipes, 0, 0, 2, 0), 0); }
    PipeLink* Pipes() { return static_cast<PipeLink*>(link_.get()); }

    sim::SimScannerWorld world_;
    sim::ModuleBench bench_;
    LinkHolder link_;
};

TEST(PipeControlRequestTest, CarriesTypeLengthAndTheFixedBytesOnly) {
    const PipeControlBytes request = PipeControlRequest(PipeRequestData, 0x1234);
    PipeControlBytes expected{};
    expected[0] = 1;
    expected[2] = 0x34;
    expected[3] = 0x12;
    expected[6] = 2;
    expected[8] = 1;
    EXPECT_EQ(request, expected);
    EXPECT_EQ(PipeControlRequest(PipeRequestPacket, 13)[0], 0);
}

TEST(CountPipeDevicesTest, CountsPresentMembersSkippingGapsUpToIndex126) {
    struct Case {
        const char* what;
        std::vector<InterfaceMember> members;
        bool listMissing;
        int count;
    };
    using enum InterfaceMember;
    const std::vector<InterfaceMember> many(130, Present);
    for (const Case& c :
         {Case{"no list", {}, true, 0}, Case{"empty list", {}, false, 0},
          Case{"two devices", {Present, Present}, false, 2},
          Case{"a gap is passed over", {Present, Failed, Present}, false, 2},
          Case{"the end of the list ends the walk", {Present, NoMoreItems, Present}, false, 1},
          Case{"indices 0 to 126 only", many, false, 127}}) {
        sim::SimScannerWorld world;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            sim::SimPipeInterface entry;
            entry.path = kPath + std::to_string(i);
            entry.enumeration = c.members[i];
            world.AddPipeInterface(entry);
        }
        world.SetPipeListMissing(c.listMissing);
        EXPECT_EQ(CountPipeDevices(world), c.count) << c.what;
        EXPECT_EQ(world.LiveInterfaceLists(), 0) << c.what;
    }
}

TEST_F(PipeLinkTest, OpensTheDeviceThenItsWriteAndReadPipesAndClosesThemInThatOrder) {
    Open();
    EXPECT_EQ(LinkKindOf(link_.get()), LinkPipes);
    EXPECT_EQ(LinkPacketSize(link_.get()), 128);
    EXPECT_THAT(world_.OpenAttempts(), ElementsAre(kPath, kPath + "\\PIPE01", kPath + "\\PIPE00"));
    EXPECT_EQ(world_.OpenHandleCount(), 3);
    EXPECT_EQ(CloseLink(link_), 0);
    EXPECT_EQ(link_, nullptr);
    EXPECT_THAT(world_.Closed(), ElementsAre(kPath + "\\PIPE01", kPath + "\\PIPE00", kPath));
}

TEST_F(PipeLinkTest, RefusedOpensLeaveTheHolderAndNothingOpen) {
    struct Case {
        const char* what;
        std::int32_t index;
        void (*fault)(sim::SimScannerWorld&);
        std::size_t attempts;
    };
    const auto none = [](sim::SimScannerWorld&) {};
    for (const Case c : {
             Case{"negative index", -1, none, 0},
             Case{"index beyond the count", 1, none, 0},
             Case{"no driver device", 0, [](sim::SimScannerWorld& w) { w.SetPipeListMissing(true); }, 0},
             Case{"detail not read", 0,
                  [](sim::SimScannerWorld& w) { w.PipeInterface(0).detailReadFails = true; }, 0},
             Case{"path leaves no room for a pipe name", 0,
                  [](sim::SimScannerWorld& w) { w.PipeInterface(0).path = std::string(249, 'p'); }, 0},
             Case{"device does not open", 0,
                  [](sim::SimScannerWorld& w) { w.PipeInterface(0).opens = false; }, 1},
         }) {
        sim::SimScannerWorld world;
        sim::BuildModuleBench(world);
        c.fault(world);
        LinkHolder held;
        ASSERT_EQ(OpenLink(world, held, LinkUsbDisk, 0, 0, 2, 0), 0);
        ScannerLink* before = held.get();
        const std::size_t attempts = world.OpenAttempts().size();
        EXPECT_EQ(OpenLink(world, held, LinkPipes, 0, 0, 2, c.index), -1) << c.what;
        EXPECT_EQ(held.get(), before) << c.what;
        EXPECT_EQ(world.OpenAttempts().size() - attempts, c.attempts) << c.what;
        held.reset();
        testing::ExpectNothingLeftOpen(world);
    }
}

TEST_F(PipeLinkTest, TheLongestPathThatLeavesRoomForAPipeNameOpens) {
    world_.PipeInterface(0).path = std::string(248, 'p');
    Open();
    EXPECT_EQ(world_.OpenAttempts().back(), std::string(248, 'p') + "\\PIPE00");
}

TEST_F(PipeLinkTest, APipeThatDidNotOpenFailsItsTransfersWithOne) {
    world_.PipeInterface(0).readPipeOpens = false;
    Open();
    EXPECT_EQ(Pipes()->readPipe(), kInvalidDevice);
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(PipeReadRequest(Pipes(), buffer, 64), PipeHandleInvalid);
    EXPECT_EQ(world_.OpenHandleCount(), 2);
}

TEST_F(PipeLinkTest, PacketsGoOutUnderATypeZeroRequestAndRepliesComeInUnderTypeOne) {
    Open();
    PacketBuffer packet{};
    const std::uint8_t genChar[] = {0x02, 0x01};
    BuildPacket(packet, PidCommand, genChar);
    ASSERT_TRUE(SendPacket(link_.get(), kModuleAddress, packet));
    UnframedReply reply;
    ASSERT_TRUE(ReceivePacket(link_.get(), reply, 64));
    EXPECT_EQ(ParseAck(PidReply, reply), 0);
    ASSERT_EQ(world_.PipeControls().size(), 2u);
    EXPECT_EQ(world_.PipeControls()[0], PipeControlRequest(PipeRequestPacket, 13));
    EXPECT_EQ(world_.PipeControls()[1], PipeControlRequest(PipeRequestData, 64));
    const auto& transfers = bench_.pipes->Transfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_TRUE(transfers[0].write);
    EXPECT_EQ(transfers[0].size, 13u);
    EXPECT_FALSE(transfers[1].write);
    EXPECT_EQ(transfers[1].size, 64u);
    ASSERT_EQ(bench_.module->Received().size(), 1u);
    EXPECT_THAT(bench_.module->Received()[0].payload, ElementsAre(0x02, 0x01));
}

// Each request-level transfer against the driver's faults: the result, the
// control request it made and the pieces that went through.
TEST_F(PipeLinkTest, TransferTable) {
    enum class Op { ReadRequest, WritePacket, WriteData, ReadHalves, WriteQuarters };
    struct Case {
        const char* what;
        Op op;
        std::int32_t n;
        int controlFailures;
        int writeFailures;
        int readFailures;
        int result;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {"read", Op::ReadRequest, 64, 0, 0, 0, PipeDone, {64}},
        {"read after 11 failed tries", Op::ReadRequest, 64, 0, 0, 11, PipeDone, {64}},
        {"read failing 12 times", Op::ReadRequest, 64, 0, 0, 12, PipeReadTriesOver, {}},
        {"control request fails", Op::ReadRequest, 64, 1, 0, 0, PipeControlFailed, {}},
        {"read of 65537", Op::ReadRequest, 65537, 0, 0, 0, PipeLengthRefused, {}},
        {"read of 0", Op::ReadRequest, 0, 0, 0, 0, PipeLengthRefused, {}},
        {"packet", Op::WritePacket, 12, 0, 0, 0, PipeDone, {12}},
        {"packet after failed writes", Op::WritePacket, 12, 0, 5, 0, PipeDone, {12}},
        {"packet refused for the whole window", Op::WritePacket, 12, 0, 1 << 20, 0, PipeWriteWindowOver, {}},
        {"data", Op::WriteData, 512, 0, 0, 0, PipeDone, {512}},
        {"data, control fails", Op::WriteData, 512, 1, 0, 0, PipeControlFailed, {}},
        {"halves of 512", Op::ReadHalves, 512, 0, 0, 0, PipeDone, {256, 256}},
        {"halves of 7", Op::ReadHalves, 7, 0, 0, 0, PipeDone, {3, 3}},
        {"halves, the first fails", Op::ReadHalves, 512, 0, 0, 12, PipePieceFailed, {}},
        {"halves, the second fails", Op::ReadHalves, 512, 0, 0, 0, PipeReadTriesOver, {256}},
        {"quarters of 73728", Op::WriteQuarters, 73728, 0, 0, 0, PipeDone, {18432, 18432, 18432, 18432}},
        {"quarters of 10", Op::WriteQuarters, 10, 0, 0, 0, PipeDone, {2, 2, 2, 2}},
        {"quarters, one of the first three fails",
         Op::WriteQuarters,
         400,
         0,
         1 << 20,
         0,
         PipePieceFailed,
         {}},
    };
    for (const Case& c : cases) {
        sim::SimScannerWorld world;
        const sim::ModuleBench bench = sim::BuildModuleBench(world);
        LinkHolder link;
        ASSERT_EQ(OpenLink(world, link, LinkPipes, 0, 0, 2, 0), 0);
        auto* pipes = static_cast<PipeLink*>(link.get());
        std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(c.n, 1)), 0x5A);
        const std::uint8_t empty[] = {0x0D};
        if (c.op == Op::WritePacket) data = sim::EncodeFrame(kModuleAddress, PidCommand, empty);
        // Something to read for every read piece, and nothing for the second
        // half of the case where it fails.
        const bool secondHalfFails = c.result == PipeReadTriesOver && c.op == Op::ReadHalves;
        for (int i = 0; i < (secondHalfFails ? 1 : 2); ++i) {
            bench.module->Feed(sim::EncodeFrame(kModuleAddress, PidCommand, empty));
        }
        bench.pipes->FailControls(c.controlFailures);
        bench.pipes->FailWrites(c.writeFailures);
        bench.pipes->FailReads(c.readFailures);
        const std::uint64_t start = world.ClockMs();
        int result = 0;
        switch (c.op) {
            case Op::ReadRequest:
                result = PipeReadRequest(pipes, data.data(), c.n);
                break;
            case Op::WritePacket:
                result = PipeWritePacket(pipes, data.data(), static_cast<std::int32_t>(data.size()));
                break;
            case Op::WriteData:
                result = PipeWriteData(pipes, data.data(), c.n);
                break;
            case Op::ReadHalves:
                result = PipeReadHalves(pipes, data.data(), c.n);
                break;
            case Op::WriteQuarters:
                result = PipeWriteQuarters(pipes, data.data(), c.n);
                break;
        }
        EXPECT_EQ(result, c.result) << c.what;
        std::vector<std::size_t> pieces;
        for (const auto& t : bench.pipes->Transfers()) pieces.push_back(t.size);
        EXPECT_EQ(pieces, c.pieces) << c.what;
        const bool announced = c.controlFailures == 0 && c.result != PipeLengthRefused;
        if (announced || c.op != Op::ReadRequest) {
            ASSERT_FALSE(world.PipeControls().empty()) << c.what;
            const auto type = c.op == Op::WritePacket ? PipeRequestPacket : PipeRequestData;
            EXPECT_EQ(world.PipeControls().back(), PipeControlRequest(type, c.n)) << c.what;
        }
        if (c.writeFailures > 100) {
            EXPECT_GE(world.ClockMs() - start, kPipeRetryWindowMs) << c.what;
        }
        if (c.result == PipeReadTriesOver) {
            EXPECT_EQ(bench.pipes->ReadAttempts(), static_cast<int>(c.pieces.size()) + 12) << c.what;
        }
        EXPECT_THAT(bench.pipes->Violations(), IsEmpty()) << c.what;
    }
}

TEST_F(PipeLinkTest, RawTransfersCheckTheirArgumentsFirst) {
    Open();
    std::uint8_t byte = 0;
    std::uint32_t count = 0;
    const DeviceHandle read = Pipes()->readPipe();
    const DeviceHandle write = Pipes()->writePipe();
    EXPECT_EQ(PipeReadRaw(world_, read, nullptr, 1, &count), PipeArgumentsMissing);
    EXPECT_EQ(PipeReadRaw(world_, kInvalidDevice, &byte, 1, nullptr), PipeArgumentsMissing);
    EXPECT_EQ(PipeWriteRaw(world_, write, nullptr, 1, &count), PipeArgumentsMissing);
    EXPECT_EQ(PipeWriteRaw(world_, write, &byte, 1, nullptr), PipeArgumentsMissing);
    EXPECT_EQ(PipeReadRaw(world_, kInvalidDevice, &byte, 0, &count), PipeHandleInvalid);
    EXPECT_EQ(PipeWriteRaw(world_, kInvalidDevice, &byte, 65537, &count), PipeHandleInvalid);
    EXPECT_EQ(PipeWriteRaw(world_, write, &byte, 65537, &count), PipeLengthRefused);
    EXPECT_EQ(PipeWriteRaw(world_, write, &byte, -1, &count), PipeLengthRefused);
    EXPECT_EQ(PipeReadRaw(world_, read, &byte, 0, &count), PipeLengthRefused);
    EXPECT_EQ(bench_.pipes->WriteAttempts() + bench_.pipes->ReadAttempts(), 0);
}

TEST_F(PipeLinkTest, NoLinkIsRefusedWithMinusOne) {
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(PipeReadRequest(nullptr, buffer, 8), -1);
    EXPECT_EQ(PipeWritePacket(nullptr, buffer, 8), -1);
    EXPECT_EQ(PipeWriteData(nullptr, buffer, 8), -1);
    EXPECT_EQ(PipeReadHalves(nullptr, buffer, 8), -1);
    EXPECT_EQ(PipeWriteQuarters(nullptr, buffer, 8), -1);
}

TEST(TransferChunkSizeTest, Is512UntilSetAndKeepsWhatWasSet) {
    std::int32_t size = 0;
    EXPECT_EQ(GetTransferChunkSize(size), 0);
    EXPECT_EQ(size, 512);
    EXPECT_EQ(SetTransferChunkSize(1024), 0);
    EXPECT_EQ(GetTransferChunkSize(size), 0);
    EXPECT_EQ(size, 1024);
    SetTransferChunkSize(kDefaultTransferChunkSize);
}

}  // namespace
}  // namespace kestrane
