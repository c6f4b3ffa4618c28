// Quelmar.dll over the simulated HID system, for driving the exports under Wine without a device: Wine's
// own devices come first, then the device, which answers type 18 after one empty read. The search leaves a
// stale error behind, as the real device installation calls do.
#include <algorithm>
#include <cstring>

#include "library.h"
#include "simulated_hid.h"

namespace {

quelmar::sim::SimulatedHid Scenario() {
    quelmar::sim::SimulatedHid hid;
    quelmar::sim::SimDevice wine;
    wine.path = "\\\\?\\hid#vid_845e&pid_0001#1";
    wine.vendorId = 0x845E;
    wine.productId = 0x0001;
    wine.lengths = {8, 8};
    quelmar::sim::SimDevice device;
    device.path = "\\\\?\\hid#vid_10c4&pid_1414#1";
    device.vendorId = 0x10C4;
    device.productId = 0x1414;
    device.lengths = {64, 65};
    device.reads = {{quelmar::sim::ReadKind::Empty}, {quelmar::sim::ReadKind::Answer}};
    hid.devices = {wine, device};
    hid.staleListError = quelmar::sim::kErrorInsufficientBuffer;
    return hid;
}

quelmar::sim::SimulatedHid& Simulated() {
    static quelmar::sim::SimulatedHid hid = Scenario();
    return hid;
}

int CopyOut(const void* bytes, std::size_t size, void* out, int capacity) {
    std::size_t n = std::min(size, static_cast<std::size_t>(std::max(capacity, 0)));
    if (out && n) std::memcpy(out, bytes, n);
    return static_cast<int>(size);
}

}  // namespace

namespace quelmar {

ReportSender& Library() {
    static ReportSender sender(Simulated());
    return sender;
}

}  // namespace quelmar

// Starts the scenario again; a handle left open by the last call is closed first.
extern "C" void __stdcall SimReset() {
    quelmar::Library().Detach();
    Simulated() = Scenario();
}

// All bytes written so far, one report after the other; the result is their count.
extern "C" int __stdcall SimWrittenBytes(unsigned char* out, int capacity) {
    std::vector<unsigned char> all;
    for (const auto& record : Simulated().written)
        all.insert(all.end(), record.bytes.begin(), record.bytes.end());
    return CopyOut(all.data(), all.size(), out, capacity);
}

extern "C" int __stdcall SimConsoleBytes(char* out, int capacity) {
    const std::string& console = Simulated().console;
    return CopyOut(console.data(), console.size(), out, capacity);
}

extern "C" int __stdcall SimOpenHandles() { return static_cast<int>(Simulated().OpenHandleCount()); }
