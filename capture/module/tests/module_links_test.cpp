// The command table over the three real link kinds, each carrying the commands
// to the simulated module: its own parser sees what was sent, its answers come
// back through the link's own receive path.
#include <gtest/gtest.h>

#include <algorithm>

#include "module_bench.h"
#include "module_command_cases.h"
#include "module_command_set.h"

namespace kestrane::test {
namespace {

struct LinkUnderTest {
    const char* name;
    LinkKind kind;
    std::int32_t port;
    std::int32_t baudMultiplier;
};

// COM1 at the module's 57600 baud, the pipe driver's only device, the scanner's drive.
const std::vector<LinkUnderTest> kLinks{
    {"serial", LinkSerial, sim::kBenchModulePort, 6},
    {"pipes", LinkPipes, 0, 0},
    {"usb disk", LinkUsbDisk, 0, 0},
};

class ModuleOnLink {
public:
    explicit ModuleOnLink(const LinkUnderTest& link) : kind_(link.kind) {
        EXPECT_EQ(OpenLink(world, holder, link.kind, link.port, link.baudMultiplier, 2, 0), 0);
    }

    sim::SimScannerWorld world;
    sim::ModuleBench bench = sim::BuildModuleBench(world);
    LinkHolder holder;

    sim::FingerprintModule& module() { return *bench.module; }

    // The length the last reply read asked of the device; none on the serial
    // line, where LEN says what comes.
    std::optional<size_t> LastReplyReadLength() const {
        if (kind_ == LinkPipes) {
            const auto& transfers = bench.pipes->Transfers();
            const auto read =
                std::find_if(transfers.rbegin(), transfers.rend(), [](const auto& t) { return !t.write; });
            if (read != transfers.rend()) return read->size;
        }
        if (kind_ == LinkUsbDisk) {
            const auto& requests = world.Requests();
            const auto read = std::find_if(requests.rbegin(), requests.rend(),
                                           [](const auto& r) { return r.direction == DataDirection::In; });
            if (read != requests.rend()) return read->transferLength;
        }
        return std::nullopt;
    }

    void ExpectDriverRulesKept() const {
        if (kind_ == LinkPipes) {
            EXPECT_EQ(bench.pipes->Violations(), std::vector<std::string>{});
        }
    }

private:
    LinkKind kind_;
};

sim::ReplyRule Answer(uint8_t code, Bytes data = ReplyData()) {
    sim::ReplyRule rule = sim::ReplyRule::WithCode(code);
    rule.data = std::move(data);
    return rule;
}

class ModuleCommandsOnLinks : public ::testing::TestWithParam<CommandCase> {};

// The module receives the command's payload and the outs take its answer, as over
// the scripted link: 16-bit fields whatever the code, buffers only on code 0.
TEST_P(ModuleCommandsOnLinks, ModuleSeesThePayloadAndAnswers) {
    const CommandCase& c = GetParam();
    const uint8_t code = Hex(c.payload)[0];
    for (const LinkUnderTest& link : kLinks) {
        for (const uint8_t confirmation : {uint8_t{0x00}, uint8_t{0x09}}) {
            SCOPED_TRACE(::testing::Message() << link.name << " code " << int{confirmation});
            ModuleOnLink on(link);
            on.module().SetReply(code, Answer(confirmation));
            CommandOuts outs;
            EXPECT_EQ(c.call(on.holder.get(), kModuleAddress, outs), confirmation);

            ASSERT_EQ(on.module().Received().size(), 1u);
            const sim::ModuleFrame& frame = on.module().Received()[0];
            EXPECT_EQ(frame.address, kModuleAddress);
            EXPECT_EQ(frame.packetId, 0x01);
            EXPECT_EQ(frame.payload, Hex(c.payload));
            if (const auto asked = on.LastReplyReadLength()) {
                EXPECT_EQ(*asked, c.receiveLength);
            }
            on.ExpectDriverRulesKept();

            const std::array<int, 2> replyWords{0x0102, 0x0304};
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(outs.words[i], i < c.wordsRead ? replyWords[i] : kUntouchedWord);
            const bool bufferWritten = confirmation == 0 && c.buffer != BufferOut::None;
            EXPECT_EQ(outs.bytes16[0],
                      bufferWritten && c.buffer == BufferOut::Bytes16 ? 0x01 : kUntouchedByte);
            EXPECT_EQ(outs.bytes32[31],
                      bufferWritten && c.buffer == BufferOut::Bytes32 ? 0x20 : kUntouchedByte);
            EXPECT_EQ(outs.bytesAny[31], bufferWritten && c.buffer == BufferOut::Any ? 0x20 : kUntouchedByte);
            EXPECT_EQ(outs.bytesAny[32], kUntouchedByte);
        }
    }
}

// On the serial line the time limit is the wait for the answer: one that comes
// just inside it is taken, one just outside it is no reply.
TEST_P(ModuleCommandsOnLinks, SerialWaitIsTheTimeLimit) {
    const CommandCase& c = GetParam();
    const uint8_t code = Hex(c.payload)[0];
    for (const auto& [delayMs, result] :
         {std::pair{c.timeLimitMs - 300, 0}, std::pair{c.timeLimitMs + 300, -2}}) {
        SCOPED_TRACE(delayMs);
        ModuleOnLink on(kLinks[0]);
        sim::ReplyRule rule = Answer(0);
        rule.fault = sim::ReplyFault::Delayed;
        rule.delayMs = delayMs;
        on.module().SetReply(code, rule);
        CommandOuts outs;
        const std::uint64_t start = on.world.ClockMs();
        EXPECT_EQ(c.call(on.holder.get(), kModuleAddress, outs), result);
        const std::uint64_t waited = on.world.ClockMs() - start;
        if (result != 0) {
            EXPECT_LT(waited, c.timeLimitMs + 1000u) << "the wait ends at the limit";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ModuleCommandsOnLinks, ::testing::ValuesIn(AllCommandCases()),
                         [](const auto& info) { return info.param.name; });

// What a faulty answer gives on each link kind: the serial line checks the sum
// and waits for the whole frame; the USB links take the frame as it comes.
TEST(ModuleReplyFaultsOnLinks, GiveTheLinksResult) {
    struct Case {
        const char* name;
        sim::ReplyRule rule;
        std::array<ModuleResult, 3> results;  // serial, pipes, usb disk
    };
    const std::vector<Case> cases{
        {"missing", sim::ReplyRule::WithFault(sim::ReplyFault::Missing), {-2, -2, -2}},
        {"bad sum", sim::ReplyRule::WithFault(sim::ReplyFault::BadSum), {-2, 0, 0}},
        {"noise first", sim::ReplyRule::WithNoise(Hex("EF 00 01 EF EF 02")), {0, -2, -2}},
        // A false header: its LEN (the real frame's start and address) is beyond any frame.
        {"noise with a false start", sim::ReplyRule::WithNoise(Hex("EF 01 02")), {-2, -2, -2}},
        {"LEN 0", sim::ReplyRule::WithFault(sim::ReplyFault::Len0), {-2, -3, -3}},
        {"LEN 1", sim::ReplyRule::WithFault(sim::ReplyFault::Len1), {-2, -3, -3}},
        {"LEN 342", sim::ReplyRule::WithFault(sim::ReplyFault::Len342), {-2, -2, -2}},
        {"module refuses", sim::ReplyRule::WithCode(0x1A), {0x1A, 0x1A, 0x1A}},
    };
    for (const Case& c : cases) {
        for (size_t l = 0; l < kLinks.size(); ++l) {
            SCOPED_TRACE(::testing::Message() << c.name << " on " << kLinks[l].name);
            ModuleOnLink on(kLinks[l]);
            on.module().SetReply(0x10, c.rule);
            int value = kUntouchedWord;
            EXPECT_EQ(CmdQuery10(on.holder.get(), kModuleAddress, &value), c.results[l]);
            if (c.results[l] < 0) {
                EXPECT_EQ(value, kUntouchedWord);
            }
            EXPECT_LE(on.world.OpenHandleCount(), 3);
        }
    }
}

// Register 6 sets the packet size in the module and, once it agreed, in the link.
TEST(ModuleWriteRegOnLinks, PacketSizeFollowsTheModule) {
    for (const LinkUnderTest& link : kLinks) {
        SCOPED_TRACE(link.name);
        ModuleOnLink on(link);
        EXPECT_EQ(LinkPacketSize(on.holder.get()), 128);
        EXPECT_EQ(WriteReg6(on.holder.get(), kModuleAddress, 3), 0);
        EXPECT_EQ(on.module().Registers()[6], 3);
        EXPECT_EQ(LinkPacketSize(on.holder.get()), 256);
        // The module takes no size code above 3.
        EXPECT_NE(WriteReg6(on.holder.get(), kModuleAddress, 4), 0);
        EXPECT_EQ(LinkPacketSize(on.holder.get()), 256);
    }
}

TEST(ModuleRawFrameOnLinks, FrameGoesOutAsBuiltAndTheReplyComesBack) {
    for (const LinkUnderTest& link : kLinks) {
        SCOPED_TRACE(link.name);
        ModuleOnLink on(link);
        on.module().SetReply(0x10, Answer(0, Hex("12 34 56")));
        const Bytes frame = ModuleFrame(kModuleAddress, 0x01, Hex("10"));
        std::array<uint8_t, 2> data{};
        size_t length = 0;
        EXPECT_EQ(ExchangeRawFrame(on.holder.get(), frame, data, length, true), 0);
        EXPECT_EQ(length, 3u);
        EXPECT_EQ(data, (std::array<uint8_t, 2>{0x12, 0x34}));
        ASSERT_EQ(on.module().Received().size(), 1u);
        EXPECT_EQ(on.module().Received()[0].payload, Hex("10"));
        on.ExpectDriverRulesKept();
        if (link.kind == LinkPipes) {
            const auto& transfers = on.bench.pipes->Transfers();
            ASSERT_FALSE(transfers.empty());
            EXPECT_TRUE(transfers[0].write);
            EXPECT_EQ(transfers[0].type, 0) << "announced as a packet write";
            EXPECT_EQ(transfers[0].size, frame.size());
        }
    }
}

}  // namespace
}  // namespace kestrane::test
