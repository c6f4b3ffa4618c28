// The usual bench (sim_bench.h) with one fingerprint module reached three
// ways: on COM1 at 57600 baud, as the pipe driver's only device, and behind the
// bench scanner's SCSI commands beside its capture commands. A test uses one
// link at a time; the module's state and faults are shared by all three.
#pragma once

#include <cstdint>
#include <memory>

#include "fingerprint_module.h"
#include "module_pipe_driver.h"
#include "module_scsi.h"
#include "module_serial_line.h"
#include "sim_bench.h"

namespace kestrane::sim {

inline constexpr int kBenchModulePort = 1;
inline constexpr std::uint32_t kBenchModuleBaud = 57600;
inline constexpr const char* kBenchPipePath =
    "\\\\?\\usb#vid_4c52&pid_0201#0001#{76228c66-9584-42d3-9632-ebad0a230d13}";

struct ModuleBench {
    std::shared_ptr<FingerprintModule> module;
    std::shared_ptr<ModuleSerialLine> serial;
    std::shared_ptr<ModulePipeDriver> pipes;
    std::shared_ptr<ModuleScsi> scsi;
    SimBench scanner;
};

ModuleBench BuildModuleBench(SimScannerWorld& world);

}  // namespace kestrane::sim
