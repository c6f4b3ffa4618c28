// The platform seam over the Win32 API. Every call goes through a table of
// the Win32 functions it uses, so that a test can run the very code of this
// edge, the pass-through buffers included, over a device of its own.
#pragma once

#include <windows.h>

#include <setupapi.h>

#include <memory>

#include "scanner_platform.h"

namespace kestrane::win32 {

struct Win32DeviceApi {
    decltype(&::GetDriveTypeA) getDriveType = ::GetDriveTypeA;
    decltype(&::CreateFileA) createFile = ::CreateFileA;
    decltype(&::DeviceIoControl) deviceIoControl = ::DeviceIoControl;
    decltype(&::CloseHandle) closeHandle = ::CloseHandle;
    decltype(&::SetupDiGetClassDevsA) getClassDevs = ::SetupDiGetClassDevsA;
    decltype(&::SetupDiEnumDeviceInterfaces) enumDeviceInterfaces = ::SetupDiEnumDeviceInterfaces;
    decltype(&::SetupDiGetDeviceInterfaceDetailA) getDeviceInterfaceDetail =
        ::SetupDiGetDeviceInterfaceDetailA;
    decltype(&::SetupDiDestroyDeviceInfoList) destroyDeviceInfoList = ::SetupDiDestroyDeviceInfoList;
    decltype(&::Sleep) sleep = ::Sleep;
};

class Win32ScannerPlatform final : public ScannerPlatform {
public:
    explicit Win32ScannerPlatform(const Win32DeviceApi& api = {}) : api_(api) {}

    DriveType DriveTypeOf(const std::string& rootName) override;
    DeviceHandle Open(const std::string& path) override;
    PassThroughResult PassThrough(DeviceHandle device, const PassThroughRequest& request) override;
    std::unique_ptr<DiskInterfaceList> DiskInterfaces() override;
    void Close(DeviceHandle device) override;
    void Sleep(std::uint32_t milliseconds) override;

private:
    Win32DeviceApi api_;
};

}  // namespace kestrane::win32
