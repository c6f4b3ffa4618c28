#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report_table.h"
#include "simulated_hid.h"

namespace quelmar::testing {

inline sim::SimDevice MatchingDevice(std::string path = "\\\\?\\hid#vid_10c4&pid_1414#7&1a2b&0#{4d1e55b2}",
                                     std::uint16_t output = 65, std::uint16_t input = 64) {
    sim::SimDevice device;
    device.path = std::move(path);
    device.vendorId = 0x10C4;
    device.productId = 0x1414;
    device.lengths = {input, output};
    return device;
}

inline sim::SimDevice OtherDevice(std::uint16_t vendor, std::uint16_t product) {
    sim::SimDevice device =
        MatchingDevice("\\\\?\\hid#other#" + std::to_string(vendor) + "_" + std::to_string(product));
    device.vendorId = vendor;
    device.productId = product;
    return device;
}

// The first six bytes of a report as the device must see them, then zeros up to its output report length.
inline std::vector<std::uint8_t> OnTheWire(std::vector<std::uint8_t> head, std::size_t length) {
    head.resize(length, 0);
    return head;
}

inline std::vector<std::uint8_t> SingleHead(int type) {
    return {0x00, 0x00, 0x03, 0x40, static_cast<std::uint8_t>(type + 1), 0x00};
}
inline const std::vector<std::uint8_t> kHeadA = {0x00, 0x00, 0x03, 0x20, 0x01, 0x22};
inline const std::vector<std::uint8_t> kHeadB = {0x00, 0x00, 0x03, 0x20, 0x02, 0x21};
inline const std::vector<std::uint8_t> kHeadC = {0x00, 0x00, 0x03, 0x30, 0x01, 0x32};

inline std::vector<std::vector<std::uint8_t>> WrittenBytes(const sim::SimulatedHid& hid) {
    std::vector<std::vector<std::uint8_t>> writes;
    for (const auto& record : hid.written) writes.push_back(record.bytes);
    return writes;
}

}  // namespace quelmar::testing
