// The pipe link through the Win32 edge itself: the shipped platform code walks
// the driver's interface class with SetupDi, reads the detail block, opens the
// pipes and hands DeviceIoControl its 74-byte request; only the functions
// under it are replaced by the simulated machine, which checks the sizes and
// codes that the driver and SetupDi expect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module_bench.h"
#include "packet_exchange.h"
#include "pipe_link.h"
#include "win32_scanner_platform.h"
#include "world_win32_api.h"

namespace kestrane::win32 {
namespace {

using ::testing::IsEmpty;

constexpr GUID kPipeClass = {0x76228C66, 0x9584, 0x42D3, {0x96, 0x32, 0xEB, 0xAD, 0x0A, 0x23, 0x0D, 0x13}};

using simulated::AsDevice;
using simulated::AsHandle;
using simulated::g_world;

std::unique_ptr<PipeInterfaceList> g_list;
const HDEVINFO kList = reinterpret_cast<HDEVINFO>(0x5150);
std::vector<std::string> g_broken;  // what the edge handed the replaced functions wrongly

void Expect(bool holds, const char* what) {
    if (!holds) g_broken.push_back(what);
}

HANDLE WINAPI SimCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD flags, HANDLE templateFile) {
    Expect(access == (GENERIC_READ | GENERIC_WRITE), "access");
    Expect(share == (FILE_SHARE_READ | FILE_SHARE_WRITE), "sharing");
    Expect(disposition == OPEN_EXISTING && flags == 0, "disposition and flags");
    return simulated::WorldCreateFile(path, access, share, security, disposition, flags, templateFile);
}

BOOL WINAPI SimDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                               LPDWORD, LPOVERLAPPED overlapped) {
    Expect(code == 0x222014, "control code");
    Expect(inSize == 74 && outSize == 10 && out != nullptr, "buffer sizes");
    Expect(overlapped != nullptr && overlapped->Offset == 0 && overlapped->hEvent == nullptr,
           "overlapped record");
    PipeControlBytes request;
    std::memcpy(request.data(), in, request.size());
    return g_world->PipeControl(AsDevice(device), request);
}

HDEVINFO WINAPI SimGetClassDevs(const GUID* cls, PCSTR, HWND, DWORD flags) {
    if (cls == nullptr || !IsEqualGUID(*cls, kPipeClass)) return INVALID_HANDLE_VALUE;
    Expect(flags == (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE), "list flags");
    g_list = g_world->PipeInterfaces();
    return g_list ? kList : INVALID_HANDLE_VALUE;
}

BOOL WINAPI SimEnumDeviceInterfaces(HDEVINFO list, PSP_DEVINFO_DATA, const GUID* cls, DWORD index,
                                    PSP_DEVICE_INTERFACE_DATA member) {
    Expect(list == kList && IsEqualGUID(*cls, kPipeClass), "enumerated list");
    Expect(member->cbSize == sizeof(SP_DEVICE_INTERFACE_DATA), "member cbSize");
    switch (g_list->Enumerate(index)) {
        case InterfaceMember::Present:
            member->Reserved = index;
            return TRUE;
        case InterfaceMember::NoMoreItems:
            SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        case InterfaceMember::Failed:
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
    }
    return FALSE;
}

BOOL WINAPI SimGetDetail(HDEVINFO, PSP_DEVICE_INTERFACE_DATA member,
                         PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size, PDWORD required,
                         PSP_DEVINFO_DATA device) {
    const auto path = g_list->DevicePath(static_cast<std::uint32_t>(member->Reserved));
    if (!path) return FALSE;
    const DWORD needed =
        static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path->size() + 1);
    if (required != nullptr) *required = needed;
    if (detail == nullptr || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Expect(detail->cbSize == 5, "detail cbSize");
    Expect(device != nullptr && device->cbSize == 28, "device information cbSize");
    std::memcpy(detail->DevicePath, path->c_str(), path->size() + 1);
    return TRUE;
}

BOOL WINAPI SimDestroyList(HDEVINFO list) {
    Expect(list == kList, "released list");
    g_list.reset();
    return TRUE;
}

BOOL WINAPI SimReadFile(HANDLE device, LPVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED) {
    std::uint32_t count = 0;
    const bool ok = g_world->ReadFile(AsDevice(device), {static_cast<std::uint8_t*>(buffer), n}, count);
    *done = count;
    return ok;
}

BOOL WINAPI SimWriteFile(HANDLE device, LPCVOID data, DWORD n, LPDWORD done, LPOVERLAPPED) {
    std::uint32_t count = 0;
    const bool ok = g_world->WriteFile(AsDevice(device), {static_cast<const std::uint8_t*>(data), n}, count);
    *done = count;
    return ok;
}

Win32DeviceApi SimulatedApi() {
    Win32DeviceApi api;
    api.createFile = SimCreateFile;
    api.closeHandle = simulated::WorldCloseHandle;
    api.deviceIoControl = SimDeviceIoControl;
    api.getClassDevs = SimGetClassDevs;
    api.enumDeviceInterfaces = SimEnumDeviceInterfaces;
    api.getDeviceInterfaceDetail = SimGetDetail;
    api.destroyDeviceInfoList = SimDestroyList;
    api.readFile = SimReadFile;
    api.writeFile = SimWriteFile;
    return api;
}

class Win32PipeEdge : public ::testing::Test {
protected:
    void SetUp() override {
        bench_ = sim::BuildModuleBench(world_);
        g_world = &world_;
        g_broken.clear();
    }
    void TearDown() override {
        EXPECT_EQ(world_.OpenHandleCount(), 0);
        EXPECT_EQ(g_list, nullptr);
        EXPECT_THAT(g_broken, IsEmpty());
        EXPECT_THAT(bench_.pipes->Violations(), IsEmpty());
        g_world = nullptr;
    }

    sim::SimScannerWorld world_;
    sim::ModuleBench bench_;
    Win32ScannerPlatform platform_{SimulatedApi()};
};

TEST_F(Win32PipeEdge, ACommandAndItsReplyCrossTheDriver) {
    LinkHolder link;
    ASSERT_EQ(OpenLink(platform_, link, LinkPipes, 0, 0, 2, 0), 0);
    PacketBuffer packet{};
    const std::uint8_t genChar[] = {0x02, 0x01};
    BuildPacket(packet, PidCommand, genChar);
    ASSERT_TRUE(SendPacket(link.get(), kModuleAddress, packet));
    UnframedReply reply;
    ASSERT_TRUE(ReceivePacket(link.get(), reply, 64));
    EXPECT_EQ(ParseAck(PidReply, reply), 0);
    ASSERT_EQ(world_.PipeControls().size(), 2u);
    EXPECT_EQ(world_.PipeControls()[0], PipeControlRequest(PipeRequestPacket, 13));
    EXPECT_EQ(world_.PipeControls()[1], PipeControlRequest(PipeRequestData, 64));
    EXPECT_EQ(CloseLink(link), 0);
}

TEST_F(Win32PipeEdge, TheCountPassesGapsThatTheOpenDoesNot) {
    sim::SimPipeInterface gap;
    gap.path = "gap";
    gap.enumeration = InterfaceMember::Failed;
    world_.AddPipeInterface(gap);
    sim::SimPipeInterface second;
    second.path = std::string(sim::kBenchPipePath) + "2";
    second.device = bench_.pipes;
    world_.AddPipeInterface(second);
    EXPECT_EQ(CountPipeDevices(platform_), 2);
    LinkHolder link;
    // The device index is the member index: the gap's names no device, and the
    // member behind it lies beyond the count.
    EXPECT_EQ(OpenLink(platform_, link, LinkPipes, 0, 0, 2, 1), -1);
    EXPECT_EQ(OpenLink(platform_, link, LinkPipes, 0, 0, 2, 2), -1);
    EXPECT_TRUE(world_.OpenAttempts().empty());
    EXPECT_EQ(OpenLink(platform_, link, LinkPipes, 0, 0, 2, 0), 0);
    EXPECT_EQ(world_.OpenAttempts().front(), sim::kBenchPipePath);
}

}  // namespace
}  // namespace kestrane::win32
