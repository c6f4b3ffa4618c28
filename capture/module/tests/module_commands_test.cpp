#include <gtest/gtest.h>

#include <algorithm>

#include "module_command_cases.h"
#include "module_command_set.h"
#include "scripted_link.h"

namespace kestrane::test {
namespace {

constexpr uint32_t kAddress = 0x11223344;

bool AllUntouched(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == kUntouchedByte; });
}

std::span<const uint8_t> BufferOf(const CommandOuts& outs, BufferOut which) {
    switch (which) {
        case BufferOut::Bytes16:
            return outs.bytes16;
        case BufferOut::Bytes32:
            return outs.bytes32;
        case BufferOut::Any:
            return outs.bytesAny;
        case BufferOut::None:
            break;
    }
    return {};
}

// Only `written` (when not None) may differ from its preset.
void ExpectOtherBuffersUntouched(const CommandOuts& outs, BufferOut written) {
    for (BufferOut b : {BufferOut::Bytes16, BufferOut::Bytes32, BufferOut::Any}) {
        if (b != written) {
            EXPECT_TRUE(AllUntouched(BufferOf(outs, b)));
        }
    }
}

class ModuleCommandTable : public ::testing::TestWithParam<CommandCase> {};

// Answered with code 0 and with code 9: the bytes sent, the wait asked for, the
// 16-bit outs read whatever the code, the buffer outs only on code 0.
TEST_P(ModuleCommandTable, SendsItsPacketAndReadsItsReply) {
    const CommandCase& c = GetParam();
    for (const uint8_t code : {uint8_t{0x00}, uint8_t{0x09}}) {
        SCOPED_TRACE(code);
        ScriptedLink link;
        link.transport.reads.push_back(GoodRead(ReplyFrame(kAddress, code)));
        CommandOuts outs;
        EXPECT_EQ(c.call(&link, kAddress, outs), code);

        ASSERT_EQ(link.transport.writes.size(), 1u);
        EXPECT_EQ(link.transport.writes[0], ModuleFrame(kAddress, 0x01, Hex(c.payload)));
        ASSERT_EQ(link.waits.size(), 1u);
        EXPECT_EQ(link.waits[0].length, c.receiveLength);
        EXPECT_EQ(link.waits[0].timeoutMs, c.timeLimitMs);

        const std::array<int, 2> replyWords{0x0102, 0x0304};
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(outs.words[i], i < c.wordsRead ? replyWords[i] : kUntouchedWord) << i;

        const Bytes data = ReplyData();
        const auto buffer = BufferOf(outs, c.buffer);
        if (code == 0 && c.buffer != BufferOut::None) {
            const size_t n = std::min(buffer.size(), data.size());
            EXPECT_TRUE(std::equal(data.begin(), data.begin() + n, buffer.begin()));
            EXPECT_TRUE(AllUntouched(buffer.subspan(n)));
            ExpectOtherBuffersUntouched(outs, c.buffer);
        } else {
            ExpectOtherBuffersUntouched(outs, BufferOut::None);
        }
        EXPECT_EQ(outs.length, c.buffer == BufferOut::Any && code == 0 ? data.size() : 777u);
    }
}

// What goes wrong before the confirmation code is read leaves every out alone.
TEST_P(ModuleCommandTable, FailuresLeaveTheOutsAlone) {
    const CommandCase& c = GetParam();
    struct Failure {
        const char* name;
        std::function<void(ScriptedLink&)> arrange;
        bool sends;
        ModuleResult result;
    };
    const std::vector<Failure> failures{
        {"write fails", [](ScriptedLink& l) { l.transport.writeStatus = TransferStatus::Failed; }, true, -1},
        {"write ends with a device status",
         [](ScriptedLink& l) { l.transport.writeStatus = TransferStatus::DeviceStatus; }, true, -1},
        {"no reply", [](ScriptedLink& l) { l.transport.reads.push_back(FailedRead()); }, true, -2},
        {"reply not framed", [](ScriptedLink& l) { l.transport.reads.push_back(GoodRead(Hex("00 00 00"))); },
         true, -2},
        {"data packet",
         [](ScriptedLink& l) {
             l.transport.reads.push_back(GoodRead(ModuleFrame(kAddress, 0x02, ReplyData())));
         },
         true, -3},
        {"reply without a code",
         [](ScriptedLink& l) {
             l.transport.reads.push_back(GoodRead(Hex("EF 01 11 22 33 44 07 00 02 00 09")));
         },
         true, -3},
        {"LEN 0",
         [](ScriptedLink& l) {
             l.transport.reads.push_back(GoodRead(Hex("EF 01 11 22 33 44 07 00 00 00 07")));
         },
         true, -3},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        ScriptedLink link;
        f.arrange(link);
        CommandOuts outs;
        EXPECT_EQ(c.call(&link, kAddress, outs), f.result);
        EXPECT_EQ(link.transport.writes.size(), f.sends ? 1u : 0u);
        if (f.result == -1) {
            EXPECT_TRUE(link.waits.empty());
        }
        EXPECT_EQ(outs.words, (std::array<int, 2>{kUntouchedWord, kUntouchedWord}));
        ExpectOtherBuffersUntouched(outs, BufferOut::None);
        EXPECT_EQ(outs.length, 777u);
    }
    CommandOuts outs;
    EXPECT_EQ(c.call(nullptr, kAddress, outs), -1) << "no link";
    EXPECT_EQ(outs.words, (std::array<int, 2>{kUntouchedWord, kUntouchedWord}));
}

// A reply shorter than a field gives zeros for it, not the bytes of an earlier reply.
TEST_P(ModuleCommandTable, ShortReplyFieldsReadZeros) {
    const CommandCase& c = GetParam();
    ScriptedLink link;
    link.transport.reads.push_back(GoodRead(ReplyFrame(kAddress, 0, ReplyData())));
    link.transport.reads.push_back(GoodRead(ReplyFrame(kAddress, 0, Hex("55"))));
    CommandOuts first;
    ASSERT_EQ(c.call(&link, kAddress, first), 0);
    CommandOuts outs;
    ASSERT_EQ(c.call(&link, kAddress, outs), 0);
    const std::array<int, 2> expected{0x5500, 0};
    for (int i = 0; i < c.wordsRead; ++i) EXPECT_EQ(outs.words[i], expected[i]) << i;
    const auto buffer = BufferOf(outs, c.buffer);
    if (c.buffer == BufferOut::Any) {
        EXPECT_EQ(outs.length, 1u);
        EXPECT_EQ(buffer[0], 0x55);
        EXPECT_TRUE(AllUntouched(buffer.subspan(1)));
    } else if (c.buffer != BufferOut::None) {
        EXPECT_EQ(buffer[0], 0x55);
        EXPECT_TRUE(std::all_of(buffer.begin() + 1, buffer.end(), [](uint8_t b) { return b == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ModuleCommandTable, ::testing::ValuesIn(AllCommandCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ModuleCommandFrames, MatchTheKnownVectors) {
    ScriptedLink link;
    link.transport.reads.push_back(GoodRead(ReplyFrame(kModuleAddress, 0)));
    link.transport.reads.push_back(GoodRead(ReplyFrame(kModuleAddress, 0)));
    EXPECT_EQ(CmdGenChar(&link, kModuleAddress, 1), 0);
    const ModuleBytes4 zero{};
    EXPECT_EQ(CmdVerifyPassword(&link, kModuleAddress, &zero), 0);
    ASSERT_EQ(link.transport.writes.size(), 2u);
    EXPECT_EQ(link.transport.writes[0], Hex("EF 01 FF FF FF FF 01 00 04 02 01 00 08"));
    EXPECT_EQ(link.transport.writes[1], Hex("EF 01 FF FF FF FF 01 00 07 13 00 00 00 00 00 1B"));
}

// Refused before anything is sent: the parameter checks and the missing buffers.
TEST(ModuleCommandRefusals, SendNothing) {
    struct Refusal {
        const char* name;
        std::function<ModuleResult(ScannerLink*)> call;
        ModuleResult result;
    };
    int page = 0;
    const std::vector<Refusal> refusals{
        {"Search buffer 0", [&](ScannerLink* l) { return CmdSearch(l, 1, 0, 0, 1, &page); }, -4},
        {"Search buffer 4", [&](ScannerLink* l) { return CmdSearch(l, 1, 4, 0, 1, &page); }, -4},
        {"Search negative first page", [&](ScannerLink* l) { return CmdSearch(l, 1, 1, -1, 1, &page); }, -4},
        {"Search negative count", [&](ScannerLink* l) { return CmdSearch(l, 1, 1, 0, -1, &page); }, -4},
        {"Search without page out", [&](ScannerLink* l) { return CmdSearch(l, 1, 1, 0, 1, nullptr, &page); },
         -4},
        {"SearchAlt buffer 4", [&](ScannerLink* l) { return CmdSearchAlt(l, 1, 4, 0, 1, &page); }, -4},
        {"SearchAlt without page out", [&](ScannerLink* l) { return CmdSearchAlt(l, 1, 2, 0, 1, nullptr); },
         -4},
        {"Store buffer 0", [&](ScannerLink* l) { return CmdStore(l, 1, 0, 0); }, -4},
        {"Store negative page", [&](ScannerLink* l) { return CmdStore(l, 1, 1, -1); }, -4},
        {"LoadChar buffer 0", [&](ScannerLink* l) { return CmdLoadChar(l, 1, 0, 0); }, -4},
        {"LoadChar negative page", [&](ScannerLink* l) { return CmdLoadChar(l, 1, 1, -1); }, -4},
        {"DeleteChar negative first page", [&](ScannerLink* l) { return CmdDeleteChar(l, 1, -1, 1); }, -4},
        {"DeleteChar count 0", [&](ScannerLink* l) { return CmdDeleteChar(l, 1, 0, 0); }, -4},
        {"WriteReg6 value 26", [&](ScannerLink* l) { return WriteReg6(l, 1, 26); }, -4},
        {"WriteReg register 262 value 255", [&](ScannerLink* l) { return CmdWriteReg(l, 1, 262, 255); }, -4},
        {"Query10 without out", [&](ScannerLink* l) { return CmdQuery10(l, 1, nullptr); }, -4},
        {"Query11 without out", [&](ScannerLink* l) { return CmdQuery11(l, 1, nullptr); }, -4},
        {"Query1D without out", [&](ScannerLink* l) { return CmdQuery1D(l, 1, nullptr); }, -4},
        {"Read0F without out", [&](ScannerLink* l) { return CmdRead0F(l, 1, nullptr); }, -2},
        {"Read14 without out", [&](ScannerLink* l) { return CmdRead14(l, 1, {}); }, -1},
        {"ReadNotepad without out", [&](ScannerLink* l) { return CmdReadNotepad(l, 1, 0, nullptr); }, -1},
        {"Read1F without out", [&](ScannerLink* l) { return CmdRead1F(l, 1, 0, nullptr); }, -1},
        {"WriteNotepad without bytes", [&](ScannerLink* l) { return CmdWriteNotepad(l, 1, 0, nullptr); }, -1},
        {"Word12 without bytes", [&](ScannerLink* l) { return CmdWord12(l, 1, nullptr); }, -1},
        {"Word15 without bytes", [&](ScannerLink* l) { return CmdWord15(l, 1, nullptr); }, -1},
        {"VerifyPassword without bytes", [&](ScannerLink* l) { return CmdVerifyPassword(l, 1, nullptr); },
         -1},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ScriptedLink link;
        link.transport.reads.push_back(GoodRead(ReplyFrame(1, 0)));
        EXPECT_EQ(r.call(&link), r.result);
        EXPECT_TRUE(link.transport.writes.empty());
        EXPECT_EQ(link.packetSize(), 128);
    }
}

// The edges of the checks are sent.
TEST(ModuleCommandRefusals, EdgeValuesAreSent) {
    int page = 0;
    const std::vector<std::pair<const char*, std::function<ModuleResult(ScannerLink*)>>> calls{
        {"Search buffer 3", [&](ScannerLink* l) { return CmdSearch(l, 1, 3, 0, 0, &page); }},
        {"Search buffer 1", [&](ScannerLink* l) { return CmdSearch(l, 1, 1, 0, 0, &page); }},
        {"Store buffer 255 page 0", [&](ScannerLink* l) { return CmdStore(l, 1, 255, 0); }},
        {"DeleteChar 0, 1", [&](ScannerLink* l) { return CmdDeleteChar(l, 1, 0, 1); }},
        {"WriteReg6 value 25", [&](ScannerLink* l) { return WriteReg6(l, 1, 25); }},
        {"WriteReg4 value 200", [&](ScannerLink* l) { return WriteReg4(l, 1, 200); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        ScriptedLink link;
        link.transport.reads.push_back(GoodRead(ReplyFrame(1, 0)));
        EXPECT_EQ(call(&link), 0);
        EXPECT_EQ(link.transport.writes.size(), 1u);
    }
}

// Register 6 is the data packet size: the link follows it only when the module took it.
TEST(ModuleWriteReg, PacketSizeFollowsRegisterSix) {
    struct Case {
        int reg;
        int value;
        uint8_t code;
        int32_t size;
    };
    for (const Case& c : {Case{6, 2, 0x00, 128}, Case{6, 0, 0x00, 32}, Case{6, 3, 0x00, 256},
                          Case{6, 25, 0x00, 32 << 25}, Case{6, 2, 0x1A, 64}, Case{4, 2, 0x00, 64},
                          Case{5, 3, 0x00, 64}, Case{0x106, 1, 0x00, 64}, Case{6, 0x103, 0x00, 256}}) {
        SCOPED_TRACE(::testing::Message() << c.reg << " " << c.value << " " << int{c.code});
        ScriptedLink link(LinkSerial, 64);
        link.transport.reads.push_back(GoodRead(ReplyFrame(kModuleAddress, c.code)));
        EXPECT_EQ(CmdWriteReg(&link, kModuleAddress, c.reg, c.value), c.code);
        EXPECT_EQ(link.packetSize(), c.size);
    }
}

TEST(ModuleWriteReg, PacketSizeCodeSetsTheLinkOnly) {
    ScriptedLink link(LinkPipes, 128);
    EXPECT_EQ(SetLinkPacketSizeCode(&link, 3), 0);
    EXPECT_EQ(link.packetSize(), 256);
    EXPECT_EQ(SetLinkPacketSizeCode(&link, 0), 0);
    EXPECT_EQ(link.packetSize(), 32);
    EXPECT_EQ(SetLinkPacketSizeCode(&link, 26), -4);
    EXPECT_EQ(SetLinkPacketSizeCode(&link, -1), -4);
    EXPECT_EQ(link.packetSize(), 32);
    EXPECT_EQ(SetLinkPacketSizeCode(nullptr, 2), -1);
    EXPECT_TRUE(link.transport.writes.empty());
}

// The data of a reply go out bounded by the caller's buffer; the length tells what came.
// (50 data bytes: the reply frame fills 62 of the 64 bytes read.)
TEST(ModuleRead14, CopiesAtMostTheCallersBuffer) {
    Bytes data(50);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    for (const size_t capacity : {size_t{0}, size_t{1}, size_t{49}, size_t{50}, size_t{338}}) {
        SCOPED_TRACE(capacity);
        ScriptedLink link;
        link.transport.reads.push_back(GoodRead(ReplyFrame(kModuleAddress, 0, data)));
        std::vector<uint8_t> storage(capacity + 4, kUntouchedByte);
        size_t length = 0;
        const std::span<uint8_t> out(storage.data(), capacity);
        EXPECT_EQ(CmdRead14(&link, kModuleAddress, out, &length), 0);
        EXPECT_EQ(length, 50u);
        const size_t n = std::min(capacity, data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + n, storage.begin()));
        EXPECT_TRUE(AllUntouched(std::span<const uint8_t>(storage).subspan(n)));
    }
}

class RawFrameTest : public ::testing::Test {
protected:
    ScriptedLink link;
    std::array<uint8_t, 8> data{};
    size_t length = 99;
    const Bytes frame = ModuleFrame(kModuleAddress, 0x01, Hex("0D"));

    void SetUp() override { data.fill(kUntouchedByte); }
};

TEST_F(RawFrameTest, RefusesWhatIsNoFrameOrTooLong) {
    for (const size_t n : {size_t{0}, size_t{2}, size_t{351}}) {
        SCOPED_TRACE(n);
        const Bytes bytes(n, 0xEF);
        length = 99;
        EXPECT_EQ(ExchangeRawFrame(&link, bytes, data, length, true), -1);
        EXPECT_EQ(length, 0u);
    }
    EXPECT_TRUE(link.transport.writes.empty());
    EXPECT_EQ(ExchangeRawFrame(nullptr, frame, data, length, false), -1) << "no link";
    EXPECT_EQ(ExchangeRawFrame(&link, Bytes(350, 0xEF), data, length, false), 0);
    EXPECT_EQ(ExchangeRawFrame(&link, Bytes(3, 0xEF), data, length, false), 0);
}

TEST_F(RawFrameTest, WritesTheFrameAsItIs) {
    const Bytes odd = Hex("EF 01 00 00 00 01 01 00 03 0D 00 00");  // a wrong sum goes out as well
    EXPECT_EQ(ExchangeRawFrame(&link, odd, data, length, false), 0);
    ASSERT_EQ(link.transport.writes.size(), 1u);
    EXPECT_EQ(link.transport.writes[0], odd);
    EXPECT_TRUE(link.waits.empty());
    link.transport.writeStatus = TransferStatus::Failed;
    EXPECT_EQ(ExchangeRawFrame(&link, frame, data, length, true), -1);
    EXPECT_TRUE(link.waits.empty());
}

TEST_F(RawFrameTest, ReadsTheReplyBoundedByTheCallersBuffer) {
    link.transport.reads.push_back(
        GoodRead(ReplyFrame(kModuleAddress, 0, Hex("01 02 03 04 05 06 07 08 09 0A"))));
    EXPECT_EQ(ExchangeRawFrame(&link, frame, std::span<uint8_t>(data).first(6), length, true), 0);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(Bytes(data.begin(), data.end()), Hex("01 02 03 04 05 06 AA AA"));
    ASSERT_EQ(link.waits.size(), 1u);
    EXPECT_EQ(link.waits[0].length, 256u);
    EXPECT_EQ(link.waits[0].timeoutMs, 8000u);

    link.transport.reads.push_back(GoodRead(ReplyFrame(kModuleAddress, 0, Hex("0B 0C"))));
    EXPECT_EQ(ExchangeRawFrame(&link, frame, {}, length, true), 0);
    EXPECT_EQ(length, 2u) << "the length without a buffer";
}

TEST_F(RawFrameTest, ReplyFailures) {
    struct Case {
        const char* name;
        ScriptedRead read;
        ModuleResult result;
    };
    for (const Case& c : {Case{"no reply", FailedRead(), -2},
                          Case{"refused by the module", GoodRead(ReplyFrame(kModuleAddress, 0x0B)), 0x0B},
                          Case{"data packet", GoodRead(ModuleFrame(kModuleAddress, 0x02, Hex("00 01"))), -3},
                          Case{"LEN 2", GoodRead(Hex("EF 01 FF FF FF FF 07 00 02 00 09")), -3},
                          Case{"LEN 1", GoodRead(Hex("EF 01 FF FF FF FF 07 00 01 00 08")), -3}}) {
        SCOPED_TRACE(c.name);
        link.transport.reads.push_back(c.read);
        length = 99;
        EXPECT_EQ(ExchangeRawFrame(&link, frame, data, length, true), c.result);
        EXPECT_EQ(length, 0u);
        EXPECT_TRUE(AllUntouched(data));
    }
}

}  // namespace
}  // namespace kestrane::test
