// A fresh simulated bench per test, and the checks every test of the link
// ends with: nothing left open, nothing closed twice.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "sim_bench.h"
#include "sim_scanner_world.h"

namespace kestrane::testing {

inline void ExpectNothingLeftOpen(const sim::SimScannerWorld& world) {
    EXPECT_EQ(world.OpenHandleCount(), 0);
    EXPECT_EQ(world.LiveInterfaceLists(), 0);
    EXPECT_EQ(world.UnknownHandleCloses(), 0);
}

inline std::vector<std::uint8_t> Opcodes(const sim::SimScannerWorld& world) {
    std::vector<std::uint8_t> opcodes;
    for (const auto& request : world.Requests()) opcodes.push_back(request.cdb[0]);
    return opcodes;
}

inline std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

}  // namespace kestrane::testing
