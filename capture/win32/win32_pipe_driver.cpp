// The vendor pipe driver's part of the Win32 platform: the SetupDi walk of its
// interface class and its control request.
#include "win32_scanner_platform.h"

#include <winioctl.h>

#include "win32_handle.h"
#include "win32_interface_set.h"

namespace kestrane::win32 {
namespace {

// The interface class under which the vendor driver lists its devices.
constexpr GUID kPipeDriverInterface = {
    0x76228C66, 0x9584, 0x42D3, {0x96, 0x32, 0xEB, 0xAD, 0x0A, 0x23, 0x0D, 0x13}};

constexpr DWORD kPipeControlCode = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x805, METHOD_BUFFERED, FILE_ANY_ACCESS);
static_assert(kPipeControlCode == 0x222014);
static_assert(sizeof(PipeControlBytes) == 74 && kPipeControlReplySize == 10);

#if defined(__i386__)
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == kInterfaceDetailHeaderSize);
static_assert(sizeof(SP_DEVINFO_DATA) == 28);
#endif

class Win32PipeInterfaceList final : public PipeInterfaceList {
public:
    Win32PipeInterfaceList(const Win32DeviceApi& api, HDEVINFO info, const GUID& interfaceClass)
        : set_(api, info, interfaceClass) {}

    InterfaceMember Enumerate(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (set_.Member(index, member)) return InterfaceMember::Present;
        return GetLastError() == ERROR_NO_MORE_ITEMS ? InterfaceMember::NoMoreItems : InterfaceMember::Failed;
    }

    // Sized by the first detail query, read with a device information record.
    std::optional<std::string> DevicePath(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (!set_.Member(index, member)) return std::nullopt;
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        return set_.ReadPath(member, set_.DetailSize(member), &device);
    }

private:
    Win32InterfaceSet set_;
};

}  // namespace

std::unique_ptr<PipeInterfaceList> Win32ScannerPlatform::PipeInterfaces() {
    return OpenInterfaceList<Win32PipeInterfaceList>(api_, kPipeDriverInterface);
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
