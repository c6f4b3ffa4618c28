// The serial open through the Win32 edge with the port's functions replaced:
// the DCB and the time-outs go back as the port had them but for the fields
// that the link sets, and the port is opened unshared under its device name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "serial_link.h"
#include "win32_scanner_platform.h"

namespace kestrane::win32 {
namespace {

const HANDLE kPort = reinterpret_cast<HANDLE>(0x7700);

struct PortRecord {
    std::vector<std::string> opened;
    DWORD share = 0xFFFFFFFF;
    DCB portDcb{};
    DCB written{};
    COMMTIMEOUTS portTimeouts{3, 5, 7, 11, 13};
    COMMTIMEOUTS writtenTimeouts{};
    std::vector<DWORD> purges;
    int closes = 0;
};
PortRecord g_port;

HANDLE WINAPI PortCreateFile(LPCSTR path, DWORD, DWORD share, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    g_port.opened.push_back(path);
    g_port.share = share;
    return kPort;
}
BOOL WINAPI PortClose(HANDLE handle) {
    if (handle == kPort) ++g_port.closes;
    return TRUE;
}
BOOL WINAPI PortPurge(HANDLE, DWORD flags) {
    g_port.purges.push_back(flags);
    return TRUE;
}
BOOL WINAPI PortGetState(HANDLE, LPDCB dcb) {
    *dcb = g_port.portDcb;
    return TRUE;
}
BOOL WINAPI PortSetState(HANDLE, LPDCB dcb) {
    g_port.written = *dcb;
    return TRUE;
}
BOOL WINAPI PortGetTimeouts(HANDLE, LPCOMMTIMEOUTS timeouts) {
    *timeouts = g_port.portTimeouts;
    return TRUE;
}
BOOL WINAPI PortSetTimeouts(HANDLE, LPCOMMTIMEOUTS timeouts) {
    g_port.writtenTimeouts = *timeouts;
    return TRUE;
}
BOOL WINAPI PortClearError(HANDLE, LPDWORD errors, LPCOMSTAT) {
    *errors = 0;
    return TRUE;
}

Win32DeviceApi PortApi() {
    Win32DeviceApi api;
    api.createFile = PortCreateFile;
    api.closeHandle = PortClose;
    api.purgeComm = PortPurge;
    api.getCommState = PortGetState;
    api.setCommState = PortSetState;
    api.getCommTimeouts = PortGetTimeouts;
    api.setCommTimeouts = PortSetTimeouts;
    api.clearCommError = PortClearError;
    return api;
}

TEST(Win32SerialEdge, SetsTheLineAndTheTwoTimeOutsAndKeepsEveryOtherField) {
    g_port = {};
    std::memset(&g_port.portDcb, 0x5A, sizeof g_port.portDcb);
    g_port.portDcb.DCBlength = sizeof(DCB);
    Win32ScannerPlatform platform(PortApi());
    LinkHolder link;
    ASSERT_EQ(OpenLink(platform, link, LinkSerial, 12, 4, 2, 0), 0);
    EXPECT_EQ(g_port.opened, std::vector<std::string>{"\\\\.\\COM12"});
    EXPECT_EQ(g_port.share, 0u);
    EXPECT_EQ(g_port.purges,
              (std::vector<DWORD>{PURGE_TXABORT | PURGE_RXABORT, PURGE_TXCLEAR | PURGE_RXCLEAR}));

    DCB expected = g_port.portDcb;
    expected.BaudRate = 4 * 9600;
    expected.ByteSize = 8;
    expected.Parity = NOPARITY;
    expected.StopBits = TWOSTOPBITS;
    EXPECT_EQ(std::memcmp(&g_port.written, &expected, sizeof(DCB)), 0);
    EXPECT_EQ(g_port.writtenTimeouts.ReadIntervalTimeout, 3u);
    EXPECT_EQ(g_port.writtenTimeouts.ReadTotalTimeoutMultiplier, 100u);
    EXPECT_EQ(g_port.writtenTimeouts.ReadTotalTimeoutConstant, 7u);
    EXPECT_EQ(g_port.writtenTimeouts.WriteTotalTimeoutMultiplier, 11u);
    EXPECT_EQ(g_port.writtenTimeouts.WriteTotalTimeoutConstant, 100u);
    EXPECT_EQ(CloseLink(link), 0);
    EXPECT_EQ(g_port.closes, 1);
}

}  // namespace
}  // namespace kestrane::win32
