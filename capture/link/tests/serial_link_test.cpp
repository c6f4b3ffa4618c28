// The serial link against the simulated module on a simulated port: the open
// and its line settings, the byte-at-a-time send, and the receive with its
// header hunt, its two clocks and its bounds.
#include "serial_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module_bench.h"
#include "packet_exchange.h"
#include "sim_fixture.h"
#include "test_bytes.h"

namespace kestrane {
namespace {

using test::Hex;
using ::testing::ElementsAre;

constexpr std::uint32_t kMultiplier = sim::kBenchModuleBaud / kBaudUnit;

class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override { bench_ = sim::BuildModuleBench(world_); }
    void TearDown() override {
        link_.reset();
        testing::ExpectNothingLeftOpen(world_);
    }

    sim::SimSerialPort& Port() { return world_.SerialPort(sim::kBenchModulePort); }
    void Open(std::int32_t multiplier = kMultiplier) {
        ASSERT_EQ(OpenLink(world_, link_, LinkSerial, sim::kBenchModulePort, multiplier, 2, 0), 0);
    }

    // VerifyPassword(0) out, its answer in within timeoutMs.
    bool Exchange(std::uint32_t timeoutMs, UnframedReply& reply) {
        PacketBuffer packet{};
        const std::uint8_t payload[] = {0x13, 0, 0, 0, 0};
        BuildPacket(packet, PidCommand, payload);
        if (!SendPacket(link_.get(), kModuleAddress, packet)) return false;
        return ReceivePacket(link_.get(), reply, 64, timeoutMs);
    }

    sim::SimScannerWorld world_;
    sim::ModuleBench bench_;
    LinkHolder link_;
};

TEST_F(SerialLinkTest, OpenSetsEightDataBitsNoParityTwoStopBitsAndTheTimeOuts) {
    Port().timeouts.readTotalTimeoutConstant = 7;
    Port().timeouts.readIntervalTimeout = 3;
    world_.AddSerialPort(10, nullptr);
    for (const std::int32_t port : {1, 10}) {
        LinkHolder link;
        ASSERT_EQ(OpenLink(world_, link, LinkSerial, port, 12, 3, 0), 0);
        EXPECT_EQ(LinkKindOf(link.get()), LinkSerial);
        EXPECT_EQ(LinkPacketSize(link.get()), 256);
        const sim::SimSerialPort& p = world_.SerialPort(port);
        EXPECT_EQ(p.state.baudRate, 12u * 9600);
        EXPECT_EQ(p.state.byteSize, 8);
        EXPECT_EQ(p.state.parity, kNoParity);
        EXPECT_EQ(p.state.stopBits, kTwoStopBits);
        EXPECT_EQ(p.state.dcb, sim::SimSerialPort::DefaultState().dcb) << "the rest of the DCB is the port's";
        EXPECT_THAT(p.purges, ElementsAre(PurgeTxAbort | PurgeRxAbort, PurgeTxClear | PurgeRxClear));
        EXPECT_EQ(p.timeouts.readTotalTimeoutMultiplier, 100u);
        EXPECT_EQ(p.timeouts.writeTotalTimeoutConstant, 100u);
    }
    EXPECT_EQ(Port().timeouts.readTotalTimeoutConstant, 7u);
    EXPECT_EQ(Port().timeouts.readIntervalTimeout, 3u);
    EXPECT_THAT(world_.OpenAttempts(), ElementsAre("COM1", "\\\\.\\COM10"));
}

TEST_F(SerialLinkTest, RefusedOpensLeaveTheHolderAndNoPortOpen) {
    struct Case {
        const char* what;
        std::int32_t port;
        std::int32_t multiplier;
        void (*fault)(sim::SimSerialPort&);
        bool attempted;
    };
    const auto none = [](sim::SimSerialPort&) {};
    for (const Case c : {
             Case{"port 0", 0, 6, none, false},
             Case{"port 17", 17, 6, none, false},
             Case{"multiplier 0", 1, 0, none, false},
             Case{"multiplier past the baud field", 1, 0x7FFFFFFF, none, false},
             Case{"absent port", 2, 6, none, true},
             Case{"port that does not open", 1, 6, [](sim::SimSerialPort& p) { p.opens = false; }, true},
             Case{"state not read", 1, 6, [](sim::SimSerialPort& p) { p.getStateFails = true; }, true},
             Case{"state not set", 1, 6, [](sim::SimSerialPort& p) { p.setStateFails = true; }, true},
         }) {
        sim::SimScannerWorld world;
        sim::BuildModuleBench(world);
        c.fault(world.SerialPort(1));
        LinkHolder held;
        ASSERT_EQ(OpenLink(world, held, LinkUsbDisk, 0, 0, 2, 0), 0);
        ScannerLink* before = held.get();
        const std::size_t attempts = world.OpenAttempts().size();
        EXPECT_EQ(OpenLink(world, held, LinkSerial, c.port, c.multiplier, 2, 0), -1) << c.what;
        EXPECT_EQ(held.get(), before) << c.what;
        EXPECT_EQ(world.OpenAttempts().size() > attempts, c.attempted) << c.what;
        held.reset();
        testing::ExpectNothingLeftOpen(world);
    }
}

TEST_F(SerialLinkTest, SendWritesTheFrameOneByteAPerCallAfterPurgingTheLine) {
    Open();
    PacketBuffer packet{};
    const std::uint8_t genChar[] = {0x02, 0x01};
    BuildPacket(packet, PidCommand, genChar);
    Port().purges.clear();
    ASSERT_TRUE(SendPacket(link_.get(), kModuleAddress, packet));
    EXPECT_EQ(Port().written, Hex("EF 01 FF FF FF FF 01 00 04 02 01 00 08"));
    EXPECT_EQ(Port().writeCalls, 13);
    EXPECT_THAT(Port().purges, ElementsAre(PurgeTxClear | PurgeRxClear));
    ASSERT_EQ(bench_.module->Received().size(), 1u);
    EXPECT_THAT(bench_.module->Received()[0].payload, ElementsAre(0x02, 0x01));
}

TEST_F(SerialLinkTest, SendFailsOnALineErrorThatWillNotClearOrAFailedWrite) {
    Open();
    PacketBuffer packet{};
    const std::uint8_t genChar[] = {0x02, 0x01};
    BuildPacket(packet, PidCommand, genChar);
    Port().writeFailsFrom = 5;
    EXPECT_FALSE(SendPacket(link_.get(), kModuleAddress, packet));
    EXPECT_EQ(Port().written.size(), 5u);
    Port().writeFailsFrom.reset();
    Port().clearErrorFails = true;
    EXPECT_FALSE(SendPacket(link_.get(), kModuleAddress, packet));
    EXPECT_EQ(Port().written.size(), 5u);
}

TEST_F(SerialLinkTest, AnAnswerLeftUnreadIsDroppedBeforeTheNextSend) {
    Open();
    bench_.module->SetReply(0x13, sim::ReplyRule::WithCode(0x13).Times(1));
    PacketBuffer packet{};
    const std::uint8_t payload[] = {0x13, 0, 0, 0, 0};
    BuildPacket(packet, PidCommand, payload);
    ASSERT_TRUE(SendPacket(link_.get(), kModuleAddress, packet));
    world_.Advance(50);  // the answer with code 0x13 has arrived and waits unread
    UnframedReply reply;
    ASSERT_TRUE(Exchange(1000, reply));
    EXPECT_EQ(ParseAck(PidReply, reply), 0);
}

// The receive against every way an answer goes wrong. Times are on the virtual
// clock; a read that brings nothing waits the port's 100 ms.
TEST_F(SerialLinkTest, ReceiveTable) {
    using sim::ReplyFault;
    constexpr std::uint32_t kTimeout = 1000;
    constexpr std::uint32_t kNearWrap = 0xFFFFFFFFu - 40;
    struct Case {
        const char* what;
        sim::ReplyRule rule;
        bool received;
        std::uint64_t minMs;  // the receive's own time on the clock
        std::uint64_t maxMs;
        std::uint32_t tickOrigin = 0;
    };
    const std::vector<std::uint8_t> longest(338, 0xC3);  // a frame of exactly 350 bytes
    const std::vector<std::uint8_t> tooLong(339, 0xC3);  // 351 bytes
    const Case cases[] = {
        {"plain answer", sim::ReplyRule{}, true, 0, 10},
        {"noise before the answer", sim::ReplyRule::WithNoise(Hex("00 55 EF 00 01 FF")), true, 0, 10},
        {"noise with a false EF 01 takes the hunt's header", sim::ReplyRule::WithNoise(Hex("EF 01 00")),
         false, 0, kTimeout + 110},
        {"wrong sum", sim::ReplyRule::WithFault(ReplyFault::BadSum), false, 0, 10},
        {"another module's address is not checked", sim::ReplyRule::WithFault(ReplyFault::WrongAddress), true,
         0, 10},
        {"no answer", sim::ReplyRule::WithFault(ReplyFault::Missing), false, kTimeout, kTimeout + 110},
        {"cut in the header", sim::ReplyRule::CutAfter(6), false, kTimeout, kTimeout + 110},
        {"cut in the body, on the body's own clock", sim::ReplyRule::CutAfter(10), false, kTimeout,
         kTimeout + 110},
        {"LEN 0 never completes", sim::ReplyRule::WithFault(ReplyFault::Len0), false, kTimeout,
         kTimeout + 110},
        {"LEN 1 leaves no sum", sim::ReplyRule::WithFault(ReplyFault::Len1), false, 0, 10},
        {"LEN 342 refused at its header", sim::ReplyRule::WithFault(ReplyFault::Len342), false, 0, 10},
        {"a 350-byte frame", sim::ReplyRule::WithData(longest), true, 0, 100},
        {"a 351-byte frame", sim::ReplyRule::WithData(tooLong), false, 0, 10},
        {"late within the limit", sim::ReplyRule::WithDelay(700), true, 700, 810},
        {"later than the limit", sim::ReplyRule::WithDelay(1500), false, kTimeout, kTimeout + 110},
        {"endless bytes, never a header", sim::ReplyRule::WithFault(ReplyFault::Missing).Endless(), false,
         kTimeout, kTimeout + 1},
        {"tick count wraps during the wait", sim::ReplyRule::WithDelay(700), true, 700, 810, kNearWrap},
        {"tick count wraps, no answer", sim::ReplyRule::WithFault(ReplyFault::Missing), false, kTimeout,
         kTimeout + 110, kNearWrap},
    };
    for (const Case& c : cases) {
        sim::SimScannerWorld world;
        const sim::ModuleBench bench = sim::BuildModuleBench(world);
        world.SetTickOrigin(c.tickOrigin);
        bench.module->SetReply(0x13, c.rule);
        LinkHolder link;
        ASSERT_EQ(OpenLink(world, link, LinkSerial, sim::kBenchModulePort, kMultiplier, 2, 0), 0);
        PacketBuffer packet{};
        const std::uint8_t payload[] = {0x13, 0, 0, 0, 0};
        BuildPacket(packet, PidCommand, payload);
        ASSERT_TRUE(SendPacket(link.get(), kModuleAddress, packet)) << c.what;
        const std::uint64_t start = world.ClockMs();
        UnframedReply reply;
        EXPECT_EQ(ReceivePacket(link.get(), reply, 64, kTimeout), c.received) << c.what;
        const std::uint64_t took = world.ClockMs() - start;
        EXPECT_GE(took, c.minMs) << c.what;
        EXPECT_LE(took, c.maxMs) << c.what;
        if (c.received) {
            EXPECT_EQ(ParseAck(PidReply, reply), 0) << c.what;
            EXPECT_EQ(reply.length, 4 + (c.rule.data ? c.rule.data->size() : 0)) << c.what;
        } else {
            EXPECT_EQ(reply.length, 0u) << c.what;
        }
    }
}

TEST_F(SerialLinkTest, TheModuleAnswersOnlyAtItsOwnBaudRate) {
    Open(12);
    UnframedReply reply;
    EXPECT_FALSE(Exchange(300, reply));
    EXPECT_GT(bench_.serial->GarbledBytes(), 0);
    EXPECT_TRUE(bench_.module->Received().empty());
    link_.reset();
    Open();
    EXPECT_TRUE(Exchange(300, reply));
}

TEST_F(SerialLinkTest, ByteOperationsRefuseWhatTheyCannotUse) {
    Open();
    auto& serial = static_cast<SerialLink&>(*link_);
    std::uint8_t byte = 0xAA;
    EXPECT_EQ(SerialReadByte(world_, serial.port(), nullptr), 0);
    EXPECT_EQ(SerialReadByte(world_, kInvalidDevice, &byte), 0);
    EXPECT_EQ(SerialWriteByte(world_, kInvalidDevice, 0x11), 0);
    EXPECT_EQ(SerialWriteByte(world_, 0, 0x11), 0);
    byte = 0xAA;
    EXPECT_EQ(SerialReadByte(world_, serial.port(), &byte), 0) << "nothing on the line";
    EXPECT_EQ(byte, 0);
    Port().clearErrorFails = true;
    EXPECT_EQ(SerialReadByte(world_, serial.port(), &byte), 0);
    UnframedReply reply;
    EXPECT_FALSE(ReceivePacket(link_.get(), reply, 64, 1000));
    Port().clearErrorFails = false;
    EXPECT_EQ(SerialWriteByte(world_, serial.port(), 0x11), 1);
    EXPECT_EQ(Port().written, Hex("11"));
}

}  // namespace
}  // namespace kestrane
