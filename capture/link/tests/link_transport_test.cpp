// The packet exchange's writes and reads as SCSI requests on an open link.
#include "link_transport.h"

#include <gtest/gtest.h>

#include <memory>

#include "sim_fixture.h"
#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

using LinkTransportTest = testing::ScriptedLinkTest;

TEST_F(LinkTransportTest, WriteIsOneDataOutRequest) {
    LinkTransport transport(&link_);
    script_->Push(sim::ScsiAnswer::Good());
    const std::uint8_t frame[] = {0xEF, 0x01, 0x02};
    EXPECT_TRUE(transport.Write(frame));
    ASSERT_EQ(world_.Requests().size(), 1u);
    EXPECT_EQ(world_.Requests()[0].cdb[0], CdbWriteData);
    EXPECT_EQ(world_.Requests()[0].dataOut, (std::vector<std::uint8_t>{0xEF, 0x01, 0x02}));
    world_.SetRequestFault(2, {sim::RequestFault::Kind::Fail, 0});
    EXPECT_FALSE(transport.Write(frame));
}

TEST_F(LinkTransportTest, ReadReportsWhatArrivedAndNeverMore) {
    LinkTransport transport(&link_);
    script_->Push(sim::ScsiAnswer::Good({1, 2, 3}));
    script_->Push(sim::ScsiAnswer{true, 0, {7, 8, 9}, 500u});
    script_->Push(sim::ScsiAnswer::Good({4, 5}));
    std::uint8_t buffer[8] = {};
    size_t delivered = 99;
    ASSERT_TRUE(transport.Read(buffer, delivered));
    EXPECT_EQ(delivered, 3u);
    ASSERT_TRUE(transport.Read(buffer, delivered));
    EXPECT_EQ(delivered, 8u) << "a device claiming more than asked is held to the buffer";
    // A 1-byte read goes out as 2 bytes and lands in one byte only.
    auto one = std::make_unique<std::uint8_t[]>(1);
    ASSERT_TRUE(transport.Read({one.get(), 1}, delivered));
    EXPECT_EQ(delivered, 1u);
    EXPECT_EQ(one[0], 4);
    EXPECT_EQ(world_.Requests().back().transferLength, 2u);
    // A check condition completes the request with nothing delivered; a request that does not
    // complete fails the read.
    ASSERT_TRUE(transport.Read(buffer, delivered));
    EXPECT_EQ(delivered, 0u);
    world_.SetRequestFault(5, {sim::RequestFault::Kind::Fail, 0});
    EXPECT_FALSE(transport.Read(buffer, delivered));
}

TEST(LinkExchangeTest, NoLinkIsNoTransport) {
    EXPECT_EQ(LinkExchange(nullptr).get(), nullptr);
    EXPECT_EQ(LinkExchange(LinkNone()).get(), nullptr);
    ScannerLink link;
    LinkExchange exchange(&link);
    EXPECT_NE(exchange.get(), nullptr);
}

}  // namespace
}  // namespace kestrane
