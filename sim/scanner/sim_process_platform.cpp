// The platform of the test-only variant of Kestrane.dll: the usual bench in
// place of the machine's drives.
#include "process_platform.h"
#include "sim_bench.h"

namespace kestrane {

ScannerPlatform& ProcessPlatform() {
    static sim::SimScannerWorld world;
    static const sim::SimBench bench = sim::BuildBench(world);
    return world;
}

}  // namespace kestrane
