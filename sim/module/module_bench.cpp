/*
 * Hangs one shared module behind the serial, pipe and SCSI links, then registers the links with
 * the world, so state set through one link shows through the others.
 */
#include "module_bench.h"

namespace kestrane::sim {

ModuleBench BuildModuleBench(SimScannerWorld& world) {
    ModuleBench bench;
    bench.module = std::make_shared<FingerprintModule>();
    bench.serial = std::make_shared<ModuleSerialLine>(bench.module, kBenchModuleBaud);
    bench.pipes = std::make_shared<ModulePipeDriver>(bench.module);
    bench.scsi = std::make_shared<ModuleScsi>(bench.module);
    bench.scanner = BuildBench(world);
    // BuildBench must have run, since it supplies the capture object.
    bench.scanner.capture->SetModule(bench.scsi);
    world.AddSerialPort(kBenchModulePort, bench.serial);
    SimPipeInterface pipe;
    pipe.path = kBenchPipePath;
    pipe.device = bench.pipes;
    world.AddPipeInterface(pipe);
    return bench;
}

}  // namespace kestrane::sim
