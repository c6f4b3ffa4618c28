// The serial link through Wine's COM ports to the simulated module at the far
// end of a pseudo-terminal (serial_line_host runs this program with COM1 at
// 57600 baud and COM10 at 115200): the module reads the line settings that
// SetCommState made and answers only when they are its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "open_handles.h"
#include "packet_exchange.h"
#include "process_platform.h"
#include "serial_link.h"

namespace kestrane {
namespace {

constexpr std::uint32_t kTimeoutMs = 400;

std::array<std::uint8_t, 16> VerifyPasswordFrame() {
    return {0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1B};
}

bool VerifyPassword(ScannerLink* link, UnframedReply& reply) {
    PacketBuffer packet{};
    const std::uint8_t payload[] = {0x13, 0, 0, 0, 0};
    BuildPacket(packet, PidCommand, payload);
    return SendPacket(link, kModuleAddress, packet) && ReceivePacket(link, reply, 64, kTimeoutMs);
}

TEST(SerialUnderWine, TheModuleAnswersOnlyAtItsOwnBaudRate) {
    struct Case {
        std::int32_t port;
        std::int32_t multiplier;
        bool answered;
    };
    for (const Case c : {Case{1, 6, true}, Case{1, 12, false}, Case{10, 12, true}, Case{10, 6, false}}) {
        LinkHolder link;
        ASSERT_EQ(OpenLink(ProcessPlatform(), link, LinkSerial, c.port, c.multiplier, 2, 0), 0) << c.port;
        UnframedReply reply;
        const DWORD start = GetTickCount();
        EXPECT_EQ(VerifyPassword(link.get(), reply), c.answered) << c.port << " x" << c.multiplier;
        if (c.answered) {
            EXPECT_EQ(ParseAck(PidReply, reply), 0);
        } else {
            const DWORD took = GetTickCount() - start;
            EXPECT_GE(took, kTimeoutMs);
            EXPECT_LT(took, kTimeoutMs + 1000);
        }
        EXPECT_EQ(CloseLink(link), 0);
    }
}

TEST(SerialUnderWine, PortsOutOfRangeOrAbsentDoNotOpen) {
    for (const std::int32_t port : {0, 17, 5}) {
        LinkHolder link;
        EXPECT_EQ(OpenLink(ProcessPlatform(), link, LinkSerial, port, 6, 2, 0), -1) << port;
        EXPECT_EQ(link, nullptr);
    }
}

TEST(SerialUnderWine, TheCloseLeavesNoHandle) {
    const int before = testing::OpenHandles();
    LinkHolder link;
    ASSERT_EQ(OpenLink(ProcessPlatform(), link, LinkSerial, 10, 12, 2, 0), 0);
    EXPECT_EQ(testing::OpenHandles(), before + 1);
    EXPECT_EQ(CloseLink(link), 0);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(testing::OpenHandles(), before);
}

// The module's check is real: the same frame under one stop bit goes unanswered.
TEST(SerialUnderWine, OneStopBitIsNotTheModulesLine) {
    for (const BYTE stopBits : {BYTE{ONESTOPBIT}, BYTE{TWOSTOPBITS}}) {
        const HANDLE port =
            CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(port, &dcb));
        dcb.BaudRate = 57600;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = stopBits;
        ASSERT_TRUE(SetCommState(port, &dcb));
        COMMTIMEOUTS timeouts{0, 0, 300, 0, 100};
        ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
        PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
        const auto frame = VerifyPasswordFrame();
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(port, frame.data(), frame.size(), &written, nullptr));
        std::uint8_t answer[12] = {};
        DWORD read = 0;
        ReadFile(port, answer, sizeof answer, &read, nullptr);
        EXPECT_EQ(read, stopBits == TWOSTOPBITS ? sizeof answer : 0u) << int{stopBits};
        CloseHandle(port);
    }
}

}  // namespace
}  // namespace kestrane
