#include "scanner_link.h"

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace kestrane {
namespace {

class ScannerLinkTest : public ::testing::Test {
protected:
    void SetUp() override { bench_ = sim::BuildBench(world_); }
    void TearDown() override { testing::ExpectNothingLeftOpen(world_); }

    sim::SimScannerWorld world_;
    sim::SimBench bench_;
};

TEST_F(ScannerLinkTest, OpensTheUsbDiskScannerWithItsPacketSize) {
    struct Case {
        std::int32_t sizeCode;
        std::int32_t packetSize;
    };
    for (const Case c : {Case{0, 32}, Case{2, 128}, Case{3, 256}}) {
        ScannerLink* link = nullptr;
        ASSERT_EQ(OpenLink(world_, &link, LinkUsbDisk, 1, 1, c.sizeCode, 0), 0);
        EXPECT_EQ(LinkKindOf(link), LinkUsbDisk);
        EXPECT_EQ(LinkPacketSize(link), c.packetSize);
        EXPECT_EQ(link->writePipe, kInvalidDevice);
        EXPECT_EQ(link->readPipe, kInvalidDevice);
        EXPECT_EQ(world_.OpenHandleCount(), 1);
        EXPECT_EQ(CloseLink(link), 0);
    }
}

TEST_F(ScannerLinkTest, RefusedOpensLeaveTheReferenceAndOpenNothing) {
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t sizeCode;
        std::int32_t deviceIndex;
    };
    for (const Case c :
         {Case{"unknown kind", 3, 2, 0}, Case{"negative kind", -1, 2, 0},
          Case{"pipes not carried", LinkPipes, 2, 0}, Case{"serial not carried", LinkSerial, 2, 0},
          Case{"negative size code", LinkUsbDisk, -1, 0},
          Case{"size code past the field", LinkUsbDisk, 40, 0},
          Case{"negative device index", LinkUsbDisk, 2, -1}, Case{"no such scanner", LinkUsbDisk, 2, 2}}) {
        ScannerLink* link = LinkNone();
        EXPECT_EQ(OpenLink(world_, &link, c.kind, 1, 1, c.sizeCode, c.deviceIndex), -1) << c.what;
        EXPECT_EQ(link, LinkNone()) << c.what;
        EXPECT_EQ(world_.OpenHandleCount(), 0) << c.what;
    }
}

TEST_F(ScannerLinkTest, NoLinkIsReportedAsSuch) {
    for (ScannerLink* none : {static_cast<ScannerLink*>(nullptr), LinkNone()}) {
        EXPECT_EQ(CloseLink(none), 1);
        EXPECT_EQ(LinkKindOf(none), -1);
        EXPECT_EQ(LinkPacketSize(none), -1);
        EXPECT_EQ(SetLinkPacketSize(none, 64), -1);
    }
}

TEST_F(ScannerLinkTest, PacketSizeCanBeChanged) {
    ScannerLink* link = nullptr;
    ASSERT_EQ(OpenLink(world_, &link, LinkUsbDisk, 1, 1, 2, 0), 0);
    EXPECT_EQ(SetLinkPacketSize(link, 64), 0);
    EXPECT_EQ(LinkPacketSize(link), 64);
    EXPECT_EQ(CloseLink(link), 0);
}

TEST_F(ScannerLinkTest, CloseOfAnUnknownKindKeepsTheRecord) {
    ScannerLink* link = nullptr;
    ASSERT_EQ(OpenLink(world_, &link, LinkUsbDisk, 1, 1, 2, 0), 0);
    link->kind = 7;
    EXPECT_EQ(CloseLink(link), -1);
    EXPECT_EQ(world_.OpenHandleCount(), 1);
    link->kind = LinkUsbDisk;
    EXPECT_EQ(CloseLink(link), 0);
}

TEST_F(ScannerLinkTest, PipeLinkClosesEachOpenHandle) {
    auto* link = new ScannerLink;
    link->kind = LinkPipes;
    link->platform = &world_;
    link->device = world_.Open(sim::SimScannerWorld::DrivePath('D'));
    link->writePipe = world_.Open(sim::SimScannerWorld::DrivePath(sim::kBenchScannerLetter));
    link->readPipe = 0;  // a null handle is not closed
    ASSERT_EQ(world_.OpenHandleCount(), 2);
    EXPECT_EQ(CloseLink(link), 0);
}

}  // namespace
}  // namespace kestrane
