// An interface detail record as the system might hand it out: any size it names, any bytes it fills
// (fewer than asked leave zeros), or a failed fetch. The path read from it must lie inside the
// record; a device found at that path gets its report.
//
// Input: size the system names (2 bytes, little-endian) | fetch result (1 byte, odd: success) |
// the bytes it fills in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "detail_record.h"
#include "report_sender.h"
#include "simulated_hid.h"

namespace {

using namespace quelmar;

void Require(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "requirement at line %d not met\n", line);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 3;
    if (size < kHeader) return 0;
    const std::uint32_t requiredSize = data[0] | data[1] << 8;
    const bool fetchSucceeds = data[2] & 1;
    const std::span<const std::uint8_t> filled(data + kHeader, size - kHeader);

    std::size_t fetched = 0;
    const std::optional<std::string> path = ReadDevicePath(requiredSize, [&](std::span<std::uint8_t> record) {
        Require(record.size() == requiredSize);
        fetched = std::min(record.size(), filled.size());
        std::copy_n(filled.begin(), fetched, record.begin());
        return fetchSucceeds;
    });
    if (!path) return 0;
    // A path of at least one byte, up to the first zero of the record's filled bytes.
    Require(fetchSucceeds && fetched > kDetailPathOffset);
    Require(!path->empty() && path->size() <= requiredSize - kDetailPathOffset);
    Require(path->find('\0') == std::string::npos);
    Require(*path == std::string(filled.begin() + kDetailPathOffset,
                                 filled.begin() + kDetailPathOffset + static_cast<long>(path->size())));

    sim::SimulatedHid hid;
    sim::SimDevice device;
    device.path = *path;
    device.vendorId = kDeviceVendorId;
    device.productId = kDeviceProductId;
    device.lengths = {64, 65};
    hid.devices = {device};
    ReportSender sender(hid);
    Require(sender.SendReport(5) == 1);
    Require(hid.written.size() == 1 && hid.written[0].bytes.size() == 65);
    sender.Detach();
    Require(hid.OpenHandleCount() == 0);
    return 0;
}
