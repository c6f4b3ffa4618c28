// The link's writes and reads as SCSI requests on the scanner's drive.
#include "usb_disk_link.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim_fixture.h"
#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

using UsbDiskLinkTest = testing::ScriptedLinkTest;

TEST_F(UsbDiskLinkTest, WriteIsOneDataOutRequest) {
    script_->Push(sim::ScsiAnswer::Good());
    const std::uint8_t frame[] = {0xEF, 0x01, 0x02};
    EXPECT_TRUE(link_->Write(frame).good());
    ASSERT_EQ(world_.Requests().size(), 1u);
    EXPECT_EQ(world_.Requests()[0].cdb[0], CdbWriteData);
    EXPECT_EQ(world_.Requests()[0].dataOut, (std::vector<std::uint8_t>{0xEF, 0x01, 0x02}));
    world_.SetRequestFault(2, {sim::RequestFault::Kind::Fail, 0});
    EXPECT_EQ(link_->Write(frame).status, TransferStatus::Failed);
    world_.SetRequestFault(3, {sim::RequestFault::Kind::CheckCondition, 0});
    EXPECT_EQ(link_->Write(frame).status, TransferStatus::DeviceStatus);
}

TEST_F(UsbDiskLinkTest, ReadHandsUpTheStatusAndTheReportedCount) {
    script_->Push(sim::ScsiAnswer::Good({1, 2, 3}));
    script_->Push(sim::ScsiAnswer{true, 0, {7, 8, 9}, 500u});
    script_->Push(sim::ScsiAnswer::Good({4, 5}));
    std::uint8_t buffer[8] = {};
    TransferResult result = link_->Read(buffer);
    EXPECT_TRUE(result.good());
    EXPECT_EQ(result.reported, 3u);
    result = link_->Read(buffer);
    EXPECT_TRUE(result.good());
    EXPECT_EQ(result.reported, 500u) << "an over-report reaches the caller";
    EXPECT_FALSE(result.Full(8));
    // A 1-byte read goes out as 2 bytes and lands in one byte only.
    auto one = std::make_unique<std::uint8_t[]>(1);
    EXPECT_TRUE(link_->Read({one.get(), 1}).good());
    EXPECT_EQ(one[0], 4);
    EXPECT_EQ(world_.Requests().back().transferLength, 2u);
    // A check condition completes the request, with a status that is not GOOD;
    // a request that does not complete fails.
    EXPECT_EQ(link_->Read(buffer).status, TransferStatus::DeviceStatus);
    world_.SetRequestFault(5, {sim::RequestFault::Kind::Fail, 0});
    EXPECT_EQ(link_->Read(buffer).status, TransferStatus::Failed);
}

TEST_F(UsbDiskLinkTest, DestroyingTheLinkClosesTheDrive) {
    EXPECT_EQ(world_.OpenHandleCount(), 1);
    link_.reset();
    EXPECT_EQ(world_.OpenHandleCount(), 0);
}

}  // namespace
}  // namespace kestrane
