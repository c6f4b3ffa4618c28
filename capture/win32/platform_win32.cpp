// The platform seam over the Win32 API: drive types, CreateFileA, one
// pass-through request per call and the SetupDi walk of the disk interfaces.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "process_platform.h"
#include "win32_scanner_platform.h"
#include "win32_scsi_request.h"

namespace kestrane {
namespace win32 {
namespace {

// GUID_DEVINTERFACE_DISK
constexpr GUID kDiskInterfaceGuid = {
    0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

#if defined(__i386__)
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == kInterfaceDetailHeaderSize);
#endif
static_assert(sizeof(HANDLE) <= sizeof(DeviceHandle));

HANDLE ToHandle(DeviceHandle device) { return reinterpret_cast<HANDLE>(device); }

class Win32DiskInterfaceList final : public DiskInterfaceList {
public:
    Win32DiskInterfaceList(const Win32DeviceApi& api, HDEVINFO info) : api_(api), info_(info) {}
    ~Win32DiskInterfaceList() override { api_.destroyDeviceInfoList(info_); }
    Win32DiskInterfaceList(const Win32DiskInterfaceList&) = delete;
    Win32DiskInterfaceList& operator=(const Win32DiskInterfaceList&) = delete;

    bool HasMember(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        return Member(index, member);
    }

    std::uint32_t DetailSize(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (!Member(index, member)) return 0;
        DWORD required = 0;
        api_.getDeviceInterfaceDetail(info_, &member, nullptr, 0, &required, nullptr);
        return required;
    }

    std::optional<std::string> DevicePath(std::uint32_t index, std::uint32_t blockSize) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (blockSize < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) || !Member(index, member))
            return std::nullopt;
        // DWORD-aligned storage for the block.
        std::vector<DWORD> storage((blockSize + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (!api_.getDeviceInterfaceDetail(info_, &member, detail, blockSize, nullptr, nullptr)) {
            return std::nullopt;
        }
        const std::size_t room = blockSize - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
        return std::string(detail->DevicePath, strnlen(detail->DevicePath, room));
    }

private:
    bool Member(std::uint32_t index, SP_DEVICE_INTERFACE_DATA& member) {
        member = {};
        member.cbSize = sizeof member;
        return api_.enumDeviceInterfaces(info_, nullptr, &kDiskInterfaceGuid, index, &member) != FALSE;
    }

    const Win32DeviceApi& api_;
    HDEVINFO info_;
};

}  // namespace

DriveType Win32ScannerPlatform::DriveTypeOf(const std::string& rootName) {
    return static_cast<DriveType>(api_.getDriveType(rootName.c_str()));
}

DeviceHandle Win32ScannerPlatform::Open(const std::string& path) {
    const HANDLE handle =
        api_.createFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kInvalidDevice : reinterpret_cast<DeviceHandle>(handle);
}

PassThroughResult Win32ScannerPlatform::PassThrough(DeviceHandle device, const PassThroughRequest& request) {
    ScsiRequest buffer;
    FillScsiRequest(buffer, request);
    DWORD returned = 0;
    const BOOL done = api_.deviceIoControl(ToHandle(device), IOCTL_SCSI_PASS_THROUGH_DIRECT, &buffer,
                                           sizeof buffer, &buffer, sizeof buffer, &returned, nullptr);
    return {done != FALSE, buffer.header.ScsiStatus, buffer.header.DataTransferLength};
}

std::unique_ptr<DiskInterfaceList> Win32ScannerPlatform::DiskInterfaces() {
    const HDEVINFO info =
        api_.getClassDevs(&kDiskInterfaceGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (info == INVALID_HANDLE_VALUE) return nullptr;
    // Without memory for its owner the list would outlive the call.
    std::unique_ptr<Win32DiskInterfaceList> list(new (std::nothrow) Win32DiskInterfaceList(api_, info));
    if (!list) api_.destroyDeviceInfoList(info);
    return list;
}

void Win32ScannerPlatform::Close(DeviceHandle device) { api_.closeHandle(ToHandle(device)); }

void Win32ScannerPlatform::Sleep(std::uint32_t milliseconds) { api_.sleep(milliseconds); }

}  // namespace win32

ScannerPlatform& ProcessPlatform() {
    static win32::Win32ScannerPlatform platform;
    return platform;
}

}  // namespace kestrane
