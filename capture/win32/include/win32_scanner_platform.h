// The platform seam over the Win32 API. Every call goes through a table of
// the Win32 functions it uses, so that a test can run the very code of this
// edge, the pass-through buffers, DCBs and pipe control requests included,
// over a device of its own.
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
    decltype(&::GetTickCount) getTickCount = ::GetTickCount;
    decltype(&::GetSystemDefaultLangID) getSystemDefaultLangId = ::GetSystemDefaultLangID;
    decltype(&::ReadFile) readFile = ::ReadFile;
    decltype(&::WriteFile) writeFile = ::WriteFile;
    decltype(&::PurgeComm) purgeComm = ::PurgeComm;
    decltype(&::GetCommState) getCommState = ::GetCommState;
    decltype(&::SetCommState) setCommState = ::SetCommState;
    decltype(&::GetCommTimeouts) getCommTimeouts = ::GetCommTimeouts;
    decltype(&::SetCommTimeouts) setCommTimeouts = ::SetCommTimeouts;
    decltype(&::ClearCommError) clearCommError = ::ClearCommError;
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
    std::uint32_t TickCount() override;
    std::uint16_t SystemDefaultLangId() override;

    // win32_serial_port.cpp
    DeviceHandle OpenExclusive(const std::string& path) override;
    bool ReadFile(DeviceHandle device, std::span<std::uint8_t> buffer, std::uint32_t& transferred) override;
    bool WriteFile(DeviceHandle device, std::span<const std::uint8_t> bytes,
                   std::uint32_t& transferred) override;
    bool PurgeComm(DeviceHandle port, std::uint32_t flags) override;
    bool GetCommState(DeviceHandle port, CommState& state) override;
    bool SetCommState(DeviceHandle port, const CommState& state) override;
    bool GetCommTimeouts(DeviceHandle port, CommTimeouts& timeouts) override;
    bool SetCommTimeouts(DeviceHandle port, const CommTimeouts& timeouts) override;
    bool ClearCommError(DeviceHandle port) override;

    // win32_pipe_driver.cpp
    std::unique_ptr<PipeInterfaceList> PipeInterfaces() override;
    bool PipeControl(DeviceHandle device, const PipeControlBytes& request) override;

private:
    Win32DeviceApi api_;
};

}  // namespace kestrane::win32
