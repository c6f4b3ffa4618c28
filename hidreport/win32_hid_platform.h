#pragma once

#include "hid_platform.h"

namespace quelmar {

// The report library's platform on Windows: device installation, HID class calls, files and the console.
class Win32HidPlatform : public HidPlatform {
public:
    bool ForEachInterfacePath(const std::function<bool(const std::string& path)>& visit) override;
    DeviceHandle Open(const std::string& path, OpenMode mode) override;
    void Close(DeviceHandle handle) override;
    std::optional<HidAttributes> Attributes(DeviceHandle handle) override;
    std::optional<HidReportLengths> ReportLengths(DeviceHandle handle) override;
    WriteResult Write(DeviceHandle handle, std::span<const std::uint8_t> bytes) override;
    ReadResult Read(DeviceHandle handle, std::span<std::uint8_t> bytes, std::uint32_t waitMs) override;
    void Sleep(std::uint32_t ms) override;
    void ClearLastError() override;
    std::uint32_t LastError() override;
    void Print(std::string_view text) override;
};

}  // namespace quelmar
