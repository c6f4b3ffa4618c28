#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hid_platform.h"

namespace quelmar::sim {

// Error codes the simulated system leaves behind, with the values Windows gives them.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorNoMoreItems = 259;

struct DeviceFaults {
    bool detailFails = false;  // the interface's path cannot be read: the entry is skipped
    bool inspectOpenFails = false;
    bool attributesFail = false;
    bool capsFail = false;
    bool writeOpenFails = false;
    bool readOpenFails = false;
};

// What one write does; with no transferred count the whole report goes.
struct ScriptedWrite {
    bool ok = true;
    std::optional<std::uint32_t> transferred;
    std::uint32_t error = 0;

    static ScriptedWrite Whole() { return {}; }
    static ScriptedWrite Nothing() { return {false, 0, kErrorGenFailure}; }
    static ScriptedWrite Partial(std::uint32_t n) { return {true, n, 0}; }
};

enum class ReadKind {
    Answer,  // an input report arrives at once
    Empty,   // the read returns at once with no byte
    Silent,  // nothing arrives within the wait
    Fails,   // the read fails at once
};

struct ScriptedRead {
    ReadKind kind = ReadKind::Silent;
    std::uint32_t length = 0;  // bytes of an answer; 0 gives the device's input report length
};

struct SimDevice {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    HidReportLengths lengths;
    DeviceFaults faults;
    std::deque<ScriptedWrite> writes;  // used up in turn; once empty every write goes whole
    std::deque<ScriptedRead> reads;    // used up in turn; once empty every read stays silent
};

struct WriteRecord {
    std::size_t device = 0;
    std::vector<std::uint8_t> bytes;
    std::size_t readHandlesOpen = 0;  // handles open for reading when the write was made
};

// A HID system of listed devices with scripted behaviour, a handle table, a virtual clock and a captured
// standard output.
class SimulatedHid : public HidPlatform {
public:
    // The system to simulate.
    std::vector<SimDevice> devices;
    bool listFails = false;
    // Leave this error behind while listing, as the real device installation calls do.
    std::optional<std::uint32_t> staleListError;

    // What happened.
    std::vector<WriteRecord> written;
    std::vector<std::uint32_t> sleeps;
    std::uint64_t clockMs = 0;
    std::string console;
    std::size_t reads = 0;
    std::size_t badCloses = 0;  // closes of handles that are not open

    std::size_t OpenHandleCount() const { return open_.size(); }
    std::size_t OpenHandleCount(OpenMode mode) const;

    bool ForEachInterfacePath(const std::function<bool(const std::string& path)>& visit) override;
    DeviceHandle Open(const std::string& path, OpenMode mode) override;
    void Close(DeviceHandle handle) override;
    std::optional<HidAttributes> Attributes(DeviceHandle handle) override;
    std::optional<HidReportLengths> ReportLengths(DeviceHandle handle) override;
    WriteResult Write(DeviceHandle handle, std::span<const std::uint8_t> bytes) override;
    ReadResult Read(DeviceHandle handle, std::span<std::uint8_t> bytes, std::uint32_t waitMs) override;
    void Sleep(std::uint32_t ms) override;
    void ClearLastError() override { lastError_ = 0; }
    std::uint32_t LastError() override { return lastError_; }
    void Print(std::string_view text) override { console.append(text); }

private:
    struct OpenEntry {
        std::size_t device = 0;
        OpenMode mode = OpenMode::Inspect;
    };

    const OpenEntry* Find(DeviceHandle handle) const;

    std::map<DeviceHandle, OpenEntry> open_;
    DeviceHandle nextHandle_ = 0x100;
    std::uint32_t lastError_ = 0;
};

}  // namespace quelmar::sim
