// A fresh simulated bench per test, and the checks every test of the link
// ends with: nothing left open, nothing closed twice.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim_bench.h"
#include "sim_scanner_world.h"
#include "usb_disk_link.h"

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

// An open link to the bench's scanner, whose write and read commands go to
// a script.
class ScriptedLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench_ = sim::BuildBench(world_);
        bench_.scanner->SetDataResponder(script_);
        const DeviceHandle drive = world_.Open(sim::SimScannerWorld::DrivePath(sim::kBenchScannerLetter));
        ASSERT_NE(drive, kInvalidDevice);
        link_ = std::make_unique<UsbDiskLink>(world_, drive, 128);
    }
    void TearDown() override {
        link_.reset();
        ExpectNothingLeftOpen(world_);
    }

    std::vector<std::uint32_t> AskedLengths() const {
        std::vector<std::uint32_t> lengths;
        for (const auto& request : world_.Requests()) lengths.push_back(request.transferLength);
        return lengths;
    }

    sim::SimScannerWorld world_;
    sim::SimBench bench_;
    std::shared_ptr<sim::ScriptedResponder> script_ = std::make_shared<sim::ScriptedResponder>();
    std::unique_ptr<UsbDiskLink> link_;
};

}  // namespace kestrane::testing
