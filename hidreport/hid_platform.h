#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quelmar {

// An open device as the platform names it. kNoDevice stands both for "none" and for a failed open.
using DeviceHandle = std::uintptr_t;
inline constexpr DeviceHandle kNoDevice = ~DeviceHandle{0};

enum class OpenMode {
    Inspect,  // no access rights: enough for attributes and capabilities
    Write,    // synchronous writes of output reports
    Read,     // reads of input reports that can be waited for with a time-out
};

struct HidAttributes {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

struct HidReportLengths {
    std::uint16_t input = 0;
    std::uint16_t output = 0;
};

struct WriteResult {
    bool ok = false;  // the platform call reported success
    std::uint32_t transferred = 0;
};

struct ReadResult {
    bool completed = false;  // false: nothing came within the wait and the read was cancelled
    std::uint32_t transferred = 0;
};

// Everything the report library needs from the system; the Win32 file and the simulator implement it.
class HidPlatform {
public:
    virtual ~HidPlatform() = default;

    // Calls visit with the path of each present HID interface, in the system's order, until visit returns
    // true. Entries whose path cannot be read are skipped. False when the interface list cannot be had.
    virtual bool ForEachInterfacePath(const std::function<bool(const std::string& path)>& visit) = 0;

    virtual DeviceHandle Open(const std::string& path, OpenMode mode) = 0;
    virtual void Close(DeviceHandle handle) = 0;
    virtual std::optional<HidAttributes> Attributes(DeviceHandle handle) = 0;
    virtual std::optional<HidReportLengths> ReportLengths(DeviceHandle handle) = 0;
    virtual WriteResult Write(DeviceHandle handle, std::span<const std::uint8_t> bytes) = 0;
    // One read of at most bytes.size() bytes that gives up after waitMs milliseconds.
    virtual ReadResult Read(DeviceHandle handle, std::span<std::uint8_t> bytes, std::uint32_t waitMs) = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
    virtual void ClearLastError() = 0;
    virtual std::uint32_t LastError() = 0;
    // Writes text to standard output as it is and flushes it.
    virtual void Print(std::string_view text) = 0;
};

}  // namespace quelmar
