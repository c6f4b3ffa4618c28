// The simulated module's own frame code, its commands and state over each of
// its three adapters, and the checks its pipe driver makes: the link tests
// rely on each of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "capture_commands.h"
#include "module_bench.h"
#include "module_frame.h"
#include "packet_exchange.h"
#include "scanner_link.h"
#include "test_bytes.h"

namespace kestrane::sim {
namespace {

using test::Hex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The length counts the payload and the two sum bytes, so two payload bytes give 4. The sum runs
// from the packet id to the end of the payload: 01 + 00 + 04 + 02 + 01 = 08.
TEST(ModuleFrameTest, EncodesTheFramesOfTheProtocol) {
    const std::uint8_t genChar[] = {0x02, 0x01};
    EXPECT_EQ(EncodeFrame(0xFFFFFFFF, 0x01, genChar), Hex("EF 01 FF FF FF FF 01 00 04 02 01 00 08"));
    const std::uint8_t verify[] = {0x13, 0, 0, 0, 0};
    // Five payload bytes give a length of 7, and the sum is 01 + 00 + 07 + 13 = 1B in hex.
    EXPECT_EQ(EncodeFrame(0xFFFFFFFF, 0x01, verify), Hex("EF 01 FF FF FF FF 01 00 07 13 00 00 00 00 00 1B"));
}

TEST(ModuleFrameTest, ParserFindsFramesInNoiseAndDropsBrokenOnes) {
    FrameParser parser;
    // The lone EF before the real start tests that the parser takes up the second EF as a possible
    // start instead of discarding it with the first.
    parser.Push(Hex("00 EF EF 01 FF FF FF FF 01 00 04 02 01 00 08"));
    parser.Push(Hex("EF 01 00 00 00 01 01 00 04 02 01 00 09"));  // wrong sum
    parser.Push(Hex("EF 01 FF FF FF FF 01 00 01"));              // LEN without room for a sum
    // A good frame straight after two broken ones shows that the parser finds its place again. Its
    // address and packet id differ from the first frame's, so the two cannot be mistaken for each
    // other.
    parser.Push(Hex("EF 01 12 34 56 78 02 00 03 AA 00 AF"));
    const auto first = parser.Pop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->address, 0xFFFFFFFFu);
    EXPECT_THAT(first->payload, ElementsAre(0x02, 0x01));
    const auto second = parser.Pop();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->address, 0x12345678u);
    EXPECT_EQ(second->packetId, 0x02);
    EXPECT_THAT(second->payload, ElementsAre(0xAA));
    EXPECT_FALSE(parser.Pop());
    // Only the wrong sum and the short length count as dropped frames; the noise bytes before the
    // first frame do not.
    EXPECT_EQ(parser.DroppedFrames(), 2);
}

// One module reached over each adapter, exchanged with through the library's links.
class ModuleOverLinks : public ::testing::TestWithParam<LinkKind> {
protected:
    void SetUp() override {
        bench_ = BuildModuleBench(world_);
        // The rate goes to OpenLink as a multiple of 9600; 57600 baud, for example, would be 6.
        // The division drops any remainder, so the bench's rate has to be a whole multiple for the
        // serial link to match it.
        const std::int32_t multiplier = kBenchModuleBaud / 9600;
        ASSERT_EQ(OpenLink(world_, link_, GetParam(), kBenchModulePort, multiplier, 2, 0), 0);
    }
    void TearDown() override {
        // The link has to close before the handles are counted. Violations also judges the
        // transfers under the last control request, so a test that leaves a split transfer
        // incomplete fails here.
        link_.reset();
        EXPECT_EQ(world_.OpenHandleCount(), 0);
        EXPECT_THAT(bench_.pipes->Violations(), IsEmpty());
    }

    // The reply's code and data, or none when no reply came.
    std::optional<std::vector<std::uint8_t>> Command(std::vector<std::uint8_t> payload,
                                                     std::uint32_t address = kModuleAddress) {
        // The packet is built without an address; SendPacket takes that separately, which lets a
        // test address another module with the same payload.
        PacketBuffer packet{};
        BuildPacket(packet, PidCommand, payload);
        UnframedReply reply;
        if (!SendPacket(link_.get(), address, packet) || !ReceivePacket(link_.get(), reply, 512, 500)) {
            return std::nullopt;
        }
        // Three bytes stand before the code, the first of them the packet id, so a reply shorter
        // than 4 has no code. The sum is not part of the result: a bare acknowledgement compares
        // equal to its single code byte.
        if (reply.length < 4 || reply.bytes[0] != PidReply) return std::nullopt;
        return std::vector<std::uint8_t>(reply.bytes.begin() + 3, reply.bytes.begin() + reply.length);
    }

    // Members are destroyed in reverse order, so the link goes before the world it was opened in,
    // even when SetUp fails halfway.
    SimScannerWorld world_;
    ModuleBench bench_;
    LinkHolder link_;
};

TEST_P(ModuleOverLinks, EveryRowOfTheCommandTableIsAnswered) {
    for (const ModuleCommand& row : ModuleCommandTable()) {
        // Zeros satisfy the parameter count but may be refused as values, so the first exchange
        // asks only for a reply, whatever its code.
        std::vector<std::uint8_t> payload(1 + row.parameterBytes, 0);
        payload[0] = row.code;
        const auto reply = Command(payload);
        ASSERT_TRUE(reply) << int{row.code};
        // One byte more than the table allows must be refused for its length alone, since the rest
        // of the payload is unchanged.
        payload.push_back(0);
        const auto refused = Command(payload);
        ASSERT_TRUE(refused) << int{row.code};
        EXPECT_THAT(*refused, ElementsAre(CodePacketError)) << "a parameter too many, " << int{row.code};
    }
    EXPECT_THAT(*Command({0x40}), ElementsAre(CodePacketError)) << "a command the table lacks";
    // Two commands for each row and the unknown 0x40: refused commands are recorded as received
    // too.
    EXPECT_EQ(bench_.module->Received().size(), 2 * ModuleCommandTable().size() + 1);
}

TEST_P(ModuleOverLinks, StateLastsBetweenCommands) {
    // The same four bytes are refused before 0x12 sets them and accepted afterwards, so the change
    // of answer can come only from the stored state.
    EXPECT_THAT(*Command({0x13, 1, 2, 3, 4}), ElementsAre(CodeWrongPassword));
    EXPECT_THAT(*Command({0x12, 1, 2, 3, 4}), ElementsAre(CodeOk));
    EXPECT_THAT(*Command({0x13, 1, 2, 3, 4}), ElementsAre(CodeOk));

    // The payload is the command, page 3 and the 32 bytes A0 to BF.
    std::vector<std::uint8_t> note{0x18, 3};
    for (int i = 0; i < 32; ++i) note.push_back(static_cast<std::uint8_t>(0xA0 + i));
    EXPECT_THAT(*Command(note), ElementsAre(CodeOk));
    const auto page = Command({0x19, 3});
    // One code byte and the 32 bytes of the page. The comparison below skips that code in the
    // reply, and the command and page number in the request.
    ASSERT_EQ(page->size(), 33u);
    EXPECT_EQ(std::vector<std::uint8_t>(page->begin() + 1, page->end()),
              std::vector<std::uint8_t>(note.begin() + 2, note.end()));
    EXPECT_THAT(*Command({0x19, 16}), ElementsAre(CodeBadNotepadPage));

    // These steps depend on their order: 0x06 stores under 0x0007 what 0x02 made, the search 0x04
    // brings 0x0007 back, and after 0x0C removes it the identical search finds nothing and returns
    // zeros.
    EXPECT_THAT(*Command({0x02, 1}), ElementsAre(CodeOk));
    EXPECT_THAT(*Command({0x06, 1, 0x00, 0x07}), ElementsAre(CodeOk));
    EXPECT_THAT(*Command({0x04, 1, 0x00, 0x00, 0x00, 0x10}), ElementsAre(CodeOk, 0x00, 0x07, 0x00, 100));
    EXPECT_THAT(*Command({0x0C, 0x00, 0x07, 0x00, 0x01}), ElementsAre(CodeOk));
    EXPECT_THAT(*Command({0x04, 1, 0x00, 0x00, 0x00, 0x10}), ElementsAre(CodeNotFound, 0, 0, 0, 0));

    // Two refused writes follow the accepted one, each with its own code, so the 3 read back below
    // also shows that a refusal leaves the register alone.
    EXPECT_THAT(*Command({0x0E, 6, 3}), ElementsAre(CodeOk));
    EXPECT_THAT(*Command({0x0E, 6, 9}), ElementsAre(CodeBadRegisterValue));
    EXPECT_THAT(*Command({0x0E, 9, 0}), ElementsAre(CodeBadRegister));
    const auto parameters = Command({0x0F});
    ASSERT_EQ(parameters->size(), 17u);
    // Index 0 is the reply code, so index 14 is byte 13 of the 16 data bytes.
    EXPECT_EQ((*parameters)[14], 3) << "the packet size code just written";
}

TEST_P(ModuleOverLinks, FaultsStrikeTheirCommandAsOftenAsSet) {
    // A rule set with Times(1) is used up by the first 0x0D, so the second one gets the ordinary
    // answer. WithData puts its bytes after an OK code.
    bench_.module->SetReply(0x0D, ReplyRule::WithCode(0x11).Times(1));
    bench_.module->SetReply(0x1D, ReplyRule::WithData({0x12, 0x34}));
    EXPECT_THAT(*Command({0x0D}), ElementsAre(0x11));
    EXPECT_THAT(*Command({0x0D}), ElementsAre(CodeOk));
    EXPECT_THAT(*Command({0x1D}), ElementsAre(CodeOk, 0x12, 0x34));
    bench_.module->SetReply(0x0D, ReplyRule::WithFault(ReplyFault::Missing).Times(1));
    EXPECT_FALSE(Command({0x0D}));
    // The Missing rule was used up by the command before, so this silence is due to the address
    // alone. The last command shows that the module still answers its own.
    EXPECT_FALSE(Command({0x0D}, 0x12345678)) << "a frame for another module goes unanswered";
    EXPECT_THAT(*Command({0x0D}), ElementsAre(CodeOk));
}

INSTANTIATE_TEST_SUITE_P(Links, ModuleOverLinks, ::testing::Values(LinkSerial, LinkPipes, LinkUsbDisk),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(ModuleBenchTest, TheScannerStillAnswersItsCaptureCommandsBesideTheModule) {
    SimScannerWorld world;
    const ModuleBench bench = BuildModuleBench(world);
    LinkHolder link;
    ASSERT_EQ(OpenLink(world, link, LinkUsbDisk, 0, 0, 2, 0), 0);
    // Module and scanner share this link. CaptureScanner looks for a capture command first and
    // passes on only what is none, so the trigger is recorded there and the module receives
    // nothing.
    EXPECT_EQ(TriggerCapture(link.get(), 0), 1);
    ASSERT_EQ(bench.scanner.capture->Commands().size(), 1u);
    EXPECT_TRUE(bench.module->Received().empty());
}

TEST(ModulePipeDriverTest, RecordsWhatBreaksTheDriversRules) {
    struct Case {
        const char* what;
        PipeControlBytes request;  // empty type 0xFF: no request at all
        bool write;
        std::vector<std::uint8_t> bytes;
        const char* violation;
    };
    // The length goes low byte first: 13 becomes 0D 00.
    const auto request = [](std::uint8_t type, std::uint16_t length) {
        PipeControlBytes r{};
        r[0] = type;
        r[2] = static_cast<std::uint8_t>(length);
        r[3] = static_cast<std::uint8_t>(length >> 8);
        r[6] = 2;
        r[8] = 1;
        return r;
    };
    // A whole frame of 12 bytes, so a type 0 request for 12 fits it and one for 13 does not.
    const std::vector<std::uint8_t> frame = Hex("EF 01 FF FF FF FF 01 00 03 0D 00 11");
    auto noFixed = request(1, 4);
    noFixed[8] = 0;
    auto stray = request(1, 4);
    stray[40] = 7;
    PipeControlBytes none{};
    none[0] = 0xFF;
    const Case cases[] = {
        {"type 2", request(2, 4), false, std::vector<std::uint8_t>(4), "control request of type 2"},
        {"fixed byte missing", noFixed, false, std::vector<std::uint8_t>(4),
         "control request without its fixed bytes"},
        {"a stray byte", stray, false, std::vector<std::uint8_t>(4), "control request byte 40 not zero"},
        {"no request", none, true, frame, "write not announced"},
        {"read under a packet request", request(0, 12), false, std::vector<std::uint8_t>(12),
         "read under a packet request"},
        {"packet of another length", request(0, 13), true, frame, "packet request not one whole frame"},
    };
    for (const Case& c : cases) {
        // A fresh module and driver for each case keep the violations of one out of the next.
        auto module = std::make_shared<FingerprintModule>();
        ModulePipeDriver driver(module);
        // Fed past the driver, so it adds no transfer for the rules to judge.
        module->Feed(frame);  // an answer to read
        if (c.request[0] != 0xFF) {
            // Control accepts even the malformed requests here; the breach shows up only in
            // Violations.
            ASSERT_TRUE(driver.Control(c.request)) << c.what;
        }
        std::vector<std::uint8_t> bytes = c.bytes;
        std::uint32_t n = 0;
        if (c.write) {
            driver.Write(bytes, n);
        } else {
            driver.Read(bytes, n);
        }
        // The results of Write and Read are left aside, and Contains allows a case to break
        // further rules besides the one named.
        EXPECT_THAT(driver.Violations(), ::testing::Contains(std::string(c.violation))) << c.what;
    }
}

TEST(ModulePipeDriverTest, SplitPiecesMustAddUpToTheAnnouncedLength) {
    auto module = std::make_shared<FingerprintModule>();
    ModulePipeDriver driver(module);
    PipeControlBytes r{};
    r[0] = 1;
    r[2] = 0x00;
    r[3] = 0x02;  // 512
    r[6] = 2;
    r[8] = 1;
    std::vector<std::uint8_t> piece(128);
    std::uint32_t n = 0;
    ASSERT_TRUE(driver.Control(r));
    ASSERT_TRUE(driver.Write(piece, n));
    // The sum is judged anew at each call: one piece leaves 384 bytes missing, far beyond the
    // tolerance of less than one byte per piece. After four pieces 4 * 128 = 512, and the
    // complaint is gone.
    EXPECT_THAT(driver.Violations(), ElementsAre("transfers of 128 bytes under a request of 512"));
    ASSERT_TRUE(driver.Write(piece, n));
    ASSERT_TRUE(driver.Write(piece, n));
    ASSERT_TRUE(driver.Write(piece, n));
    EXPECT_THAT(driver.Violations(), IsEmpty());
    // The refused read does not count towards the sum, so the mixed direction is the only
    // violation left.
    EXPECT_FALSE(driver.Read(piece, n));
    EXPECT_THAT(driver.Violations(), ElementsAre("reads and writes under one control request"));
}

TEST(ModuleSerialLineTest, AnswersCharacterTimesApartAndOnlyOnItsOwnLine) {
    auto module = std::make_shared<FingerprintModule>();
    ModuleSerialLine line(module, 57600);
    const LineSettings right{57600, 8, kNoParity, kTwoStopBits};
    const LineSettings oneStopBit{57600, 8, kNoParity, 0};
    for (const std::uint8_t byte : Hex("EF 01 FF FF FF FF 01 00 03 0D 00 11"))
        line.Receive(byte, oneStopBit, 0);
    // None of the 12 garbled bytes reached the module, so no answer was scheduled.
    EXPECT_FALSE(line.NextByteAt());
    EXPECT_EQ(line.GarbledBytes(), 12);
    for (const std::uint8_t byte : Hex("EF 01 FF FF FF FF 01 00 03 0D 00 11"))
        line.Receive(byte, right, 1000);
    // One start bit, 8 data bits and two stop bits make 11 bits, or 190.97 microseconds, rounded
    // to 191.
    const SimTime character = CharacterTime(right);
    EXPECT_EQ(character, 191u);  // 11 bits at 57600 baud
    std::vector<std::uint8_t> answer;
    SimTime at = 1000;
    // TakeByte moves the loop on, since NextByteAt only looks at the front. All host bytes arrive
    // at 1000 and the answer has no delay, so its 12 bytes come from 1191 to 1000 + 12 * 191 =
    // 3292.
    while (auto next = line.NextByteAt()) {
        EXPECT_EQ(*next, at + character);
        at = *next;
        answer.push_back(line.TakeByte());
    }
    EXPECT_EQ(answer, Hex("EF 01 FF FF FF FF 07 00 03 00 00 0A"));
}

}  // namespace
}  // namespace kestrane::sim
