// The vendor pipe driver's part of the Win32 platform: the SetupDi walk of its
// interface class and its control request.
#include "win32_scanner_platform.h"

#include <winioctl.h>

#include <cstring>
#include <new>
#include <vector>

#include "win32_handle.h"

namespace kestrane::win32 {
namespace {

// The interface class under which the vendor driver lists its devices.
constexpr GUID kPipeDriverInterface = {
    0x76228C66, 0x9584, 0x42D3, {0x96, 0x32, 0xEB, 0xAD, 0x0A, 0x23, 0x0D, 0x13}};

constexpr DWORD kPipeControlCode = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x805, METHOD_BUFFERED, FILE_ANY_ACCESS);
static_assert(kPipeControlCode == 0x222014);

#if defined(__i386__)
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == 5);
static_assert(sizeof(SP_DEVINFO_DATA) == 28);
#endif

class Win32PipeInterfaceList final : public PipeInterfaceList {
public:
    Win32PipeInterfaceList(const Win32DeviceApi& api, HDEVINFO info) : api_(api), info_(info) {}
    ~Win32PipeInterfaceList() override { api_.destroyDeviceInfoList(info_); }
    Win32PipeInterfaceList(const Win32PipeInterfaceList&) = delete;
    Win32PipeInterfaceList& operator=(const Win32PipeInterfaceList&) = delete;

    InterfaceMember Enumerate(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (Member(index, member)) return InterfaceMember::Present;
        return GetLastError() == ERROR_NO_MORE_ITEMS ? InterfaceMember::NoMoreItems : InterfaceMember::Failed;
    }

    std::optional<std::string> DevicePath(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (!Member(index, member)) return std::nullopt;
        DWORD required = 0;
        api_.getDeviceInterfaceDetail(info_, &member, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return std::nullopt;
        // DWORD-aligned storage for the block.
        std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        if (!api_.getDeviceInterfaceDetail(info_, &member, detail, required, nullptr, &device)) {
            return std::nullopt;
        }
        const std::size_t room = required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
        return std::string(detail->DevicePath, strnlen(detail->DevicePath, room));
    }

private:
    bool Member(std::uint32_t index, SP_DEVICE_INTERFACE_DATA& member) {
        member = {};
        member.cbSize = sizeof member;
        return api_.enumDeviceInterfaces(info_, nullptr, &kPipeDriverInterface, index, &member) != FALSE;
    }

    const Win32DeviceApi& api_;
    HDEVINFO info_;
};

}  // namespace

std::unique_ptr<PipeInterfaceList> Win32ScannerPlatform::PipeInterfaces() {
    const HDEVINFO info =
        api_.getClassDevs(&kPipeDriverInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (info == INVALID_HANDLE_VALUE) return nullptr;
    // Without memory for its owner the list would outlive the call.
    std::unique_ptr<Win32PipeInterfaceList> list(new (std::nothrow) Win32PipeInterfaceList(api_, info));
    if (!list) api_.destroyDeviceInfoList(info);
    return list;
}

bool Win32ScannerPlatform::PipeControl(DeviceHandle device, const PipeControlBytes& request) {
    PipeControlBytes input = request;
    std::uint8_t answer[kPipeControlReplySize] = {};
    DWORD returned = 0;
    // The device is synchronous: the request has completed when the call returns.
    OVERLAPPED overlapped{};
    return api_.deviceIoControl(ToHandle(device), kPipeControlCode, input.data(),
                                static_cast<DWORD>(input.size()), answer, sizeof answer, &returned,
                                &overlapped) != FALSE;
}

}  // namespace kestrane::win32
