/*
 * Builds a simulated world with the scanner among other drives. Devices are added first, because
 * drive letters and interfaces refer to them by the id AddDevice returns. The caller shares
 * ownership of the scanner and its capture side and can go on changing them.
 */
#include "sim_bench.h"

#include "sim_bench_images.h"
#include "usb_disk_protocol.h"

namespace kestrane::sim {

SimBench BuildBench(SimScannerWorld& world) {
    SimBench bench;
    bench.scanner = std::make_shared<SimScanner>(ScannerIdentity);
    bench.capture = std::make_shared<CaptureScanner>();
    bench.capture->SetSensorImage(BenchSensorImage());
    bench.capture->SetDescription(BenchDescription());
    bench.scanner->SetDataResponder(bench.capture);
    bench.scannerDevice = world.AddDevice(bench.scanner);
    bench.foreignDevice = world.AddDevice(std::make_shared<ForeignDisk>());
    // This disk has a letter but no disk interface, and its id is not handed out.
    const DeviceId systemDisk = world.AddDevice(std::make_shared<ForeignDisk>());
    world.SetDrive('C', DriveType::Fixed, systemDisk);
    world.SetDrive('D', DriveType::Removable, bench.foreignDevice);
    world.SetDrive(kBenchScannerLetter, DriveType::Removable, bench.scannerDevice);
    world.SetDrive('F', DriveType::Remote);
    world.AddDiskInterface({kBenchForeignInterface, bench.foreignDevice});
    world.AddDiskInterface({kBenchScannerInterface, bench.scannerDevice});
    return bench;
}

}  // namespace kestrane::sim
