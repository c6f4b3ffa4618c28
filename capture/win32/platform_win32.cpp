// The platform seam over the Win32 API: drive types, CreateFileA, one
// pass-through request per call, the SetupDi walk of the disk interfaces, the
// clock and the language. The serial port and the pipe driver have files of
// their own.
#include <memory>

#include "process_platform.h"
#include "win32_handle.h"
#include "win32_interface_set.h"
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
class Win32DiskInterfaceList final : public DiskInterfaceList {
public:
    Win32DiskInterfaceList(const Win32DeviceApi& api, HDEVINFO info, const GUID& interfaceClass)
        : set_(api, info, interfaceClass) {}

    bool HasMember(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        return set_.Member(index, member);
    }

    std::uint32_t DetailSize(std::uint32_t index) override {
        SP_DEVICE_INTERFACE_DATA member;
        return set_.Member(index, member) ? set_.DetailSize(member) : 0;
    }

    std::optional<std::string> DevicePath(std::uint32_t index, std::uint32_t blockSize) override {
        SP_DEVICE_INTERFACE_DATA member;
        if (!set_.Member(index, member)) return std::nullopt;
        return set_.ReadPath(member, blockSize, nullptr);
    }

private:
    Win32InterfaceSet set_;
};

}  // namespace

DriveType Win32ScannerPlatform::DriveTypeOf(const std::string& rootName) {
    return static_cast<DriveType>(api_.getDriveType(rootName.c_str()));
}

DeviceHandle Win32ScannerPlatform::Open(const std::string& path) {
    return FromHandle(api_.createFile(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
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
    return OpenInterfaceList<Win32DiskInterfaceList>(api_, kDiskInterfaceGuid);
}

void Win32ScannerPlatform::Close(DeviceHandle device) { api_.closeHandle(ToHandle(device)); }

void Win32ScannerPlatform::Sleep(std::uint32_t milliseconds) { api_.sleep(milliseconds); }

std::uint32_t Win32ScannerPlatform::TickCount() { return api_.getTickCount(); }

std::uint16_t Win32ScannerPlatform::SystemDefaultLangId() { return api_.getSystemDefaultLangId(); }

}  // namespace win32

ScannerPlatform& ProcessPlatform() {
    static win32::Win32ScannerPlatform platform;
    return platform;
}

}  // namespace kestrane
