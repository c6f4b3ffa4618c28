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
        LinkHolder link;
        ASSERT_EQ(OpenLink(world_, link, LinkUsbDisk, 1, 1, c.sizeCode, 0), 0);
        EXPECT_EQ(LinkKindOf(link.get()), LinkUsbDisk);
        EXPECT_EQ(LinkPacketSize(link.get()), c.packetSize);
        EXPECT_EQ(world_.OpenHandleCount(), 1);
        EXPECT_EQ(CloseLink(link), 0);
        EXPECT_EQ(link, nullptr) << "the holder is no link after a close";
        EXPECT_EQ(CloseLink(link), 1) << "a second close finds no link";
    }
}

TEST_F(ScannerLinkTest, AnOpenIntoAHeldLinkClosesTheOldOne) {
    LinkHolder link;
    ASSERT_EQ(OpenLink(world_, link, LinkUsbDisk, 1, 1, 2, 0), 0);
    const ScannerLink* first = link.get();
    ASSERT_EQ(OpenLink(world_, link, LinkUsbDisk, 1, 1, 2, 0), 0);
    EXPECT_NE(link.get(), first);
    EXPECT_EQ(world_.OpenHandleCount(), 1);
    EXPECT_EQ(CloseLink(link), 0);
}

TEST_F(ScannerLinkTest, RefusedOpensLeaveTheHolderAndOpenNothing) {
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t sizeCode;
        std::int32_t deviceIndex;
    };
    for (const Case c :
         {Case{"unknown kind", 3, 2, 0}, Case{"negative kind", -1, 2, 0},
          Case{"no pipe device", LinkPipes, 2, 0}, Case{"no serial port", LinkSerial, 2, 0},
          Case{"negative size code", LinkUsbDisk, -1, 0},
          Case{"size code past the field", LinkUsbDisk, 40, 0},
          Case{"negative device index", LinkUsbDisk, 2, -1}, Case{"no such scanner", LinkUsbDisk, 2, 2}}) {
        LinkHolder link;
        EXPECT_EQ(OpenLink(world_, link, c.kind, 1, 1, c.sizeCode, c.deviceIndex), -1) << c.what;
        EXPECT_EQ(link, nullptr) << c.what;
        EXPECT_EQ(world_.OpenHandleCount(), 0) << c.what;
    }
}

TEST_F(ScannerLinkTest, NoLinkIsReportedAsSuch) {
    LinkHolder none;
    EXPECT_EQ(CloseLink(none), 1);
    EXPECT_EQ(LinkKindOf(nullptr), -1);
    EXPECT_EQ(LinkPacketSize(nullptr), -1);
    EXPECT_EQ(SetLinkPacketSize(nullptr, 64), -1);
}

TEST_F(ScannerLinkTest, PacketSizeCanBeChanged) {
    LinkHolder link;
    ASSERT_EQ(OpenLink(world_, link, LinkUsbDisk, 1, 1, 2, 0), 0);
    EXPECT_EQ(SetLinkPacketSize(link.get(), 64), 0);
    EXPECT_EQ(LinkPacketSize(link.get()), 64);
    EXPECT_EQ(CloseLink(link), 0);
}

}  // namespace
}  // namespace kestrane
