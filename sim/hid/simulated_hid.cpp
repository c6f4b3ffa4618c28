/*
 * Plays a HID system from a list of devices whose faults, writes and reads are scripted. Open
 * turns a path into a handle that stands for a device index and a mode, and the calls that take a
 * handle look it up before they act. Write and Read take the next script from the device's queue.
 * The calls share one last error and one virtual clock, which Sleep and a silent read move
 * forward.
 */
#include "simulated_hid.h"

#include <algorithm>

namespace quelmar::sim {

std::size_t SimulatedHid::OpenHandleCount(OpenMode mode) const {
    return static_cast<std::size_t>(std::count_if(
        open_.begin(), open_.end(), [mode](const auto& entry) { return entry.second.mode == mode; }));
}

// Returns false only for listFails; a visitor that ends the walk early still gives true.
bool SimulatedHid::ForEachInterfacePath(const std::function<bool(const std::string& path)>& visit) {
    if (listFails) return false;
    for (const SimDevice& device : devices) {
        // Asking for the size of a detail record fails by design and leaves its error behind.
        if (staleListError) lastError_ = *staleListError;
        if (device.faults.detailFails) continue;
        // Stopping here skips the stale error after the loop, so the last error stays as the
        // visitor left it.
        if (visit(device.path)) return true;
    }
    if (staleListError) lastError_ = *staleListError;
    return true;
}

DeviceHandle SimulatedHid::Open(const std::string& path, OpenMode mode) {
    auto device =
        std::find_if(devices.begin(), devices.end(), [&](const SimDevice& d) { return d.path == path; });
    // The path is checked before the faults, so an unknown path gives kErrorFileNotFound in every
    // mode.
    if (device == devices.end()) {
        lastError_ = kErrorFileNotFound;
        return kNoDevice;
    }
    const DeviceFaults& faults = device->faults;
    bool fails = (mode == OpenMode::Inspect && faults.inspectOpenFails) ||
                 (mode == OpenMode::Write && faults.writeOpenFails) ||
                 (mode == OpenMode::Read && faults.readOpenFails);
    if (fails) {
        lastError_ = kErrorAccessDenied;
        return kNoDevice;
    }
    // Values count up from 0x100 and are not reused, so closing a handle twice shows up in
    // badCloses.
    DeviceHandle handle = nextHandle_++;
    // The entry holds an index into devices, so devices must keep their order while handles are
    // open.
    open_[handle] = {static_cast<std::size_t>(device - devices.begin()), mode};
    return handle;
}

void SimulatedHid::Close(DeviceHandle handle) {
    if (open_.erase(handle) == 0) ++badCloses;
}

const SimulatedHid::OpenEntry* SimulatedHid::Find(DeviceHandle handle) const {
    auto entry = open_.find(handle);
    return entry == open_.end() ? nullptr : &entry->second;
}

std::optional<HidAttributes> SimulatedHid::Attributes(DeviceHandle handle) {
    const OpenEntry* entry = Find(handle);
    if (!entry || devices[entry->device].faults.attributesFail) return std::nullopt;
    const SimDevice& device = devices[entry->device];
    return HidAttributes{device.vendorId, device.productId};
}

std::optional<HidReportLengths> SimulatedHid::ReportLengths(DeviceHandle handle) {
    const OpenEntry* entry = Find(handle);
    if (!entry || devices[entry->device].faults.capsFail) return std::nullopt;
    return devices[entry->device].lengths;
}

WriteResult SimulatedHid::Write(DeviceHandle handle, std::span<const std::uint8_t> bytes) {
    const OpenEntry* entry = Find(handle);
    if (!entry || entry->mode != OpenMode::Write) {
        lastError_ = kErrorAccessDenied;
        return {false, 0};
    }
    SimDevice& device = devices[entry->device];
    // With the queue empty this default stays: ok, and the whole report goes.
    ScriptedWrite script;
    if (!device.writes.empty()) {
        script = device.writes.front();
        device.writes.pop_front();
    }
    // A scripted count is capped at the report's size: 100 for a 65-byte report gives 65.
    auto transferred = static_cast<std::uint32_t>(
        std::min<std::size_t>(script.transferred.value_or(bytes.size()), bytes.size()));
    // The full report is recorded even when the script fails or cuts the write; a write refused
    // above is not recorded and uses up no script.
    written.push_back({entry->device, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                       OpenHandleCount(OpenMode::Read)});
    // Like the real call, a write that succeeds leaves the last error as it was.
    if (!script.ok) lastError_ = script.error;
    return {script.ok, transferred};
}

ReadResult SimulatedHid::Read(DeviceHandle handle, std::span<std::uint8_t> bytes, std::uint32_t waitMs) {
    ++reads;
    const OpenEntry* entry = Find(handle);
    if (!entry || entry->mode != OpenMode::Read) {
        // A handle opened without read access never delivers an input report.
        lastError_ = kErrorAccessDenied;
        return {true, 0};
    }
    SimDevice& device = devices[entry->device];
    ScriptedRead script;
    if (!device.reads.empty()) {
        script = device.reads.front();
        device.reads.pop_front();
    }
    switch (script.kind) {
        case ReadKind::Answer: {
            // With length 0, an input length of 65 and a 64-byte buffer, 64 bytes are filled.
            std::uint32_t length = script.length ? script.length : device.lengths.input;
            auto transferred = static_cast<std::uint32_t>(std::min<std::size_t>(length, bytes.size()));
            std::fill_n(bytes.begin(), transferred, std::uint8_t{0x5A});
            return {true, transferred};
        }
        case ReadKind::Empty:
            return {true, 0};
        case ReadKind::Fails:
            lastError_ = kErrorGenFailure;
            return {true, 0};
        case ReadKind::Silent:
            break;
    }
    // Only a silent read uses up the wait; the other outcomes return without moving the clock.
    clockMs += waitMs;
    return {false, 0};
}

void SimulatedHid::Sleep(std::uint32_t ms) {
    sleeps.push_back(ms);
    clockMs += ms;
}

}  // namespace quelmar::sim
