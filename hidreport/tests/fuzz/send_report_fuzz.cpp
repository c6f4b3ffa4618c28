// Drives the report sender over a simulated HID system built from the input: devices with any ids, report
// lengths and faults, scripted write and read results, and a run of calls with any type.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "report_sender.h"
#include "simulated_hid.h"

namespace {

using namespace quelmar;

void Require(bool condition) {
    if (!condition) std::abort();
}

sim::SimDevice FuzzedDevice(FuzzedDataProvider& input, std::size_t index) {
    sim::SimDevice device;
    device.path = "dev" + std::to_string(index % 3);  // shared paths: the open goes to the first of them
    bool matching = input.ConsumeBool();
    device.vendorId = matching ? kDeviceVendorId : input.ConsumeIntegral<std::uint16_t>();
    device.productId = matching ? kDeviceProductId : input.ConsumeIntegral<std::uint16_t>();
    device.lengths.input = input.ConsumeIntegralInRange<std::uint16_t>(0, 600);
    device.lengths.output = input.ConsumeIntegralInRange<std::uint16_t>(0, 600);
    auto faults = input.ConsumeIntegral<std::uint8_t>();
    device.faults = {bool(faults & 1), bool(faults & 2),  bool(faults & 4),
                     bool(faults & 8), bool(faults & 16), bool(faults & 32)};
    for (auto n = input.ConsumeIntegralInRange<int>(0, 12); n > 0; --n) {
        sim::ScriptedWrite write;
        write.ok = input.ConsumeBool();
        if (input.ConsumeBool()) write.transferred = input.ConsumeIntegralInRange<std::uint32_t>(0, 700);
        write.error = input.ConsumeBool() ? sim::kErrorGenFailure : 0;
        device.writes.push_back(write);
    }
    for (auto n = input.ConsumeIntegralInRange<int>(0, 30); n > 0; --n) {
        sim::ScriptedRead read;
        read.kind = static_cast<sim::ReadKind>(input.ConsumeIntegralInRange<int>(0, 3));
        read.length = input.ConsumeIntegralInRange<std::uint32_t>(0, 1000);
        device.reads.push_back(read);
    }
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    sim::SimulatedHid hid;
    hid.listFails = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    if (input.ConsumeBool()) hid.staleListError = sim::kErrorNoMoreItems;
    for (auto n = input.ConsumeIntegralInRange<std::size_t>(0, 5); n > 0; --n) {
        hid.devices.push_back(FuzzedDevice(input, hid.devices.size()));
    }
    ReportSender sender(hid);
    for (auto calls = input.ConsumeIntegralInRange<int>(1, 6); calls > 0; --calls) {
        std::size_t writesBefore = hid.written.size();
        int result = sender.SendReport(input.ConsumeIntegralInRange<int>(-2, 21));
        Require(result == 0 || result == 1);
        Require(hid.OpenHandleCount() <= 1);
        Require(hid.written.size() - writesBefore <= 2 * kType1MaxSendSteps);
        for (std::size_t i = writesBefore; i < hid.written.size(); ++i) {
            const auto& bytes = hid.written[i].bytes;
            Require(bytes.size() == hid.devices[hid.written[i].device].lengths.output);
        }
    }
    sender.Detach();
    Require(hid.OpenHandleCount() == 0);
    Require(hid.badCloses == 0);
    return 0;
}
