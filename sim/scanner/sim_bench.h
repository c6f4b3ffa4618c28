// The usual bench: a fixed system disk on C:, a foreign USB stick on D:, the
// scanner on E:, a network drive on F:, and the disk interfaces of the stick
// and the scanner. The scanner answers the capture commands.
#pragma once

#include <memory>

#include "sim_capture_scanner.h"
#include "sim_scanner_world.h"

namespace kestrane::sim {

struct SimBench {
    std::shared_ptr<SimScanner> scanner;
    // The scanner's capture side, showing the bench's finger and description.
    std::shared_ptr<CaptureScanner> capture;
    DeviceId scannerDevice = 0;
    DeviceId foreignDevice = 0;
};

inline constexpr char kBenchScannerLetter = 'E';
inline constexpr const char* kBenchScannerInterface =
    "\\\\?\\usbstor#disk&ven_lanrik&prod_scanner#0001#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
inline constexpr const char* kBenchForeignInterface =
    "\\\\?\\usbstor#disk&ven_generic&prod_flash#0002#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";

SimBench BuildBench(SimScannerWorld& world);

}  // namespace kestrane::sim
