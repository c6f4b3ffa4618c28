// The block downloads over the simulated module: the frames of the fast
// links, the serial packets with their acknowledgement, receipts and final
// reply, the pauses, the 0x1A byte swap, and the progress a window receives.
#include <gtest/gtest.h>

#include <algorithm>

#include "module_downloads.h"
#include "progress_recorder.h"
#include "transfer_bench.h"

namespace kestrane::test {
namespace {

std::vector<std::uint32_t> SleepsSince(const sim::SimScannerWorld& world, std::size_t from) {
    return {world.Sleeps().begin() + static_cast<std::ptrdiff_t>(from), world.Sleeps().end()};
}

// On the USB disk each 4096-byte chunk is a frame of its own, 100 ms apart.
TEST(BlockDownload, FastLinkFramesAndProgress) {
    struct Case {
        int total;
        std::vector<std::size_t> dataFrames;  // payload sizes
        std::vector<std::size_t> endFrames;
        std::vector<int> progress;
    };
    const std::vector<Case> cases{
        {4096, {}, {4096}, {100}},
        {4097, {4096}, {1}, {99, 100}},
        {10000, {4096, 4096}, {1808}, {40, 81, 100}},
    };
    for (const LinkUnderTest& l : {kTransferLinks[2], kTransferLinks[1]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << l.name << " " << c.total);
            ModuleOnLink on(l.kind);
            const auto data = Pattern(static_cast<std::size_t>(c.total), 6);
            ProgressRecorder window;
            const std::size_t sleeps = on.world.Sleeps().size();
            EXPECT_EQ(
                CmdDownload28(on.link(), kModuleAddress, 0x01020304, data.data(), c.total, 0x5A, &window), 0);
            ASSERT_FALSE(on.module().Received().empty());
            const auto& command = on.module().Received().front();
            EXPECT_EQ(command.payload, (std::vector<std::uint8_t>{0x28, 1, 2, 3, 4, 0, 0,
                                                                  static_cast<std::uint8_t>(c.total >> 8),
                                                                  static_cast<std::uint8_t>(c.total), 0x5A}));
            EXPECT_EQ(on.FrameSizes(PidData), c.dataFrames);
            EXPECT_EQ(on.FrameSizes(PidEndData), c.endFrames);
            EXPECT_EQ(on.module().DownloadSink(), data);
            EXPECT_EQ(window.percents, c.progress);
            EXPECT_EQ(window.foreign, 0);
            EXPECT_EQ(SleepsSince(on.world, sleeps), std::vector<std::uint32_t>(c.progress.size(), 100));
            if (l.kind == LinkUsbDisk) {
                // Each frame in one write request: 11 bytes around its payload.
                const auto writes = on.RawSizes(true);
                EXPECT_EQ(writes.back(), c.endFrames[0] + 11);
                if (c.total == 4097) {
                    EXPECT_EQ(writes[writes.size() - 2], 4107u);
                }
            }
        }
    }
}

TEST(BlockDownload, SerialAcknowledgementReceiptsAndFinalReply) {
    struct Case {
        const char* name;
        std::uint8_t code;
        std::optional<sim::ReplyRule> ack;
        int total;
        std::uint8_t receipt;
        std::uint8_t final;
        ModuleResult result;
        std::size_t dataPackets;  // PidData packets the module took
        std::vector<int> lastProgress;
    };
    const std::vector<Case> cases{
        {"0x28", 0x28, std::nullopt, 300, 0, 0x00, 0, 2, {42, 85, 100}},
        {"0xF0 goes on", 0x28, sim::ReplyRule::WithCode(0xF0), 300, 0, 0x16, 0x16, 2, {42, 85, 100}},
        {"0xF1 ends", 0x28, sim::ReplyRule::WithCode(0xF1), 300, 0, 0, 0xF1, 0, {}},
        {"no answer", 0x28, sim::ReplyRule::WithFault(sim::ReplyFault::Missing), 300, 0, 0, -2, 0, {}},
        // Receipts after 32 and 64 packets of 128 bytes; the final reply after the end packet.
        {"0x37 receipts", 0x37, std::nullopt, 10000, 0, 0x2B, 0x2B, 78, {98, 99, 100}},
        {"0x37 refusing receipt", 0x37, std::nullopt, 10000, 0x15, 0, 0x15, 32, {38, 39, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleOnLink on(LinkSerial);
        if (c.ack) {
            on.module().SetReply(c.code, *c.ack);
        }
        on.module().SetReceiptCode(c.receipt);
        on.module().SetFinalCode(c.final);
        const auto data = Pattern(static_cast<std::size_t>(c.total), 1);
        ProgressRecorder window;
        const auto download = c.code == 0x37 ? CmdDownload37 : CmdDownload28;
        EXPECT_EQ(download(on.link(), kModuleAddress, 7, data.data(), c.total, 1, &window), c.result);
        EXPECT_EQ(on.FrameSizes(PidData).size(), c.dataPackets);
        const std::size_t shown = std::min<std::size_t>(3, window.percents.size());
        EXPECT_EQ(std::vector<int>(window.percents.end() - static_cast<std::ptrdiff_t>(shown),
                                   window.percents.end()),
                  c.lastProgress);
        const bool finished = c.result >= 0 && on.FrameSizes(PidEndData).size() == 1;
        EXPECT_EQ(std::count(on.world.Sleeps().begin(), on.world.Sleeps().end(), 5000u), finished ? 1 : 0);
        if (finished) {
            EXPECT_EQ(on.module().DownloadSink(), data);
        }
    }
}

TEST(BlockDownload, RefusedBeforeSending) {
    ModuleOnLink on(LinkSerial);
    const std::uint8_t data[4] = {};
    EXPECT_EQ(CmdDownload28(on.link(), kModuleAddress, 0, nullptr, 4, 0, nullptr), -2);
    EXPECT_EQ(CmdDownload37(on.link(), kModuleAddress, 0, data, 0, 0, nullptr), -2);
    EXPECT_EQ(CmdDownload1A(on.link(), kModuleAddress, 1, nullptr, 65792), -2);
    std::vector<std::uint8_t> block(65791);
    EXPECT_EQ(CmdDownload1A(on.link(), kModuleAddress, 1, block.data(), 65791), -4)
        << "short of the serial block";
    EXPECT_TRUE(on.module().Received().empty());
    ModuleOnLink disk(LinkUsbDisk);
    std::vector<std::uint8_t> large(73729);
    EXPECT_EQ(CmdDownload1A(disk.link(), kModuleAddress, 1, large.data(), 73729), -4)
        << "beyond the fast block";
    EXPECT_EQ(CmdDownload1A(disk.link(), kModuleAddress, 1, large.data(), -1), -4);
    EXPECT_TRUE(disk.module().Received().empty());
}

TEST(BlockDownload, Block1ASwapsTheWordsInTheCallersBuffer) {
    for (const LinkUnderTest& l : kTransferLinks) {
        SCOPED_TRACE(l.name);
        ModuleOnLink on(l.kind);
        const std::size_t length = l.kind == LinkSerial ? 65792 + 9 : 5;
        std::vector<std::uint8_t> data = Pattern(length, 2);
        data[0] = 1, data[1] = 2, data[2] = 3, data[3] = 4;
        std::vector<std::uint8_t> swapped = data;
        for (std::size_t i = 0; i + 1 < length; i += 2) std::swap(swapped[i], swapped[i + 1]);
        const std::size_t sleeps = on.world.Sleeps().size();
        EXPECT_EQ(DownloadBlock1A(on.link(), kModuleAddress, data.data(), static_cast<int>(length)), 0);
        EXPECT_EQ(data, swapped);
        EXPECT_EQ((std::vector<std::uint8_t>(data.begin(), data.begin() + 4)),
                  (std::vector<std::uint8_t>{2, 1, 4, 3}));
        EXPECT_EQ(on.module().Received().front().payload, (std::vector<std::uint8_t>{0x1A, 0x01}));
        // Exactly 65792 bytes on the serial line; the fast links' zero-padded block.
        std::vector<std::uint8_t> expected = swapped;
        expected.resize(l.kind == LinkSerial ? 65792 : 73728, 0);
        EXPECT_EQ(on.module().DownloadSink(), expected);
        EXPECT_EQ(SleepsSince(on.world, sleeps).back(), 5000u);
    }
}

// Past 21 MB total x 100 no longer fits 32 bits; the percentages still climb to 100.
class CountingLink final : public ScannerLink {
public:
    CountingLink() : ScannerLink(LinkUsbDisk, 128) {}
    TransferResult Write(std::span<const std::uint8_t> bytes) override {
        return {TransferStatus::Good, bytes.size()};
    }
    TransferResult Read(std::span<std::uint8_t>) override { return {}; }
    void Pause(std::uint32_t) override {}
};

TEST(BlockDownload, PercentageOfALargeBlock) {
    const int total = 24 * 1024 * 1024 + 1;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(total));
    CountingLink link;
    ProgressRecorder window;
    EXPECT_EQ(CmdDownload28(&link, kModuleAddress, 0, data.data(), total, 0, &window), 0);
    ASSERT_EQ(window.percents.size(), 6145u);
    EXPECT_TRUE(std::is_sorted(window.percents.begin(), window.percents.end()));
    EXPECT_EQ(window.percents.front(), 0);
    EXPECT_EQ(window.percents[window.percents.size() - 2], 99);
    EXPECT_EQ(window.percents.back(), 100);
}

TEST(BlockDownload, SimulateProgress) {
    sim::SimScannerWorld world;
    EXPECT_EQ(SimulateProgress(world, nullptr, 10), 0);
    EXPECT_TRUE(world.Sleeps().empty());
    ProgressRecorder window;
    EXPECT_EQ(SimulateProgress(world, &window, 10), 0);
    std::vector<int> expected{0};
    for (int p = 0; p <= 100; p += 5) expected.push_back(p);
    EXPECT_EQ(window.percents, expected);
    EXPECT_EQ(world.Sleeps(), std::vector<std::uint32_t>(21, 10));
}

}  // namespace
}  // namespace kestrane::test
