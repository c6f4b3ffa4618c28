// One simulated module reached over a link of each kind, for the transfer
// tests: COM1 at the module's 57600 baud, the pipe driver's only device, the
// scanner's drive; 128-byte data packets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_bench.h"
#include "module_command_set.h"
#include "usb_disk_protocol.h"

namespace kestrane::test {

struct LinkUnderTest {
    const char* name;
    LinkKind kind;
};

inline const std::vector<LinkUnderTest> kTransferLinks{
    {"serial", LinkSerial},
    {"pipes", LinkPipes},
    {"usb disk", LinkUsbDisk},
};

class ModuleOnLink {
public:
    explicit ModuleOnLink(LinkKind kind) : kind(kind) {
        const std::int32_t port = kind == LinkSerial ? sim::kBenchModulePort : 0;
        EXPECT_EQ(OpenLink(world, holder, kind, port, 6, 2, 0), 0);
    }
    ~ModuleOnLink() {
        if (kind == LinkPipes) {
            EXPECT_EQ(bench.pipes->Violations(), std::vector<std::string>{});
        }
    }

    ScannerLink* link() { return holder.get(); }
    sim::FingerprintModule& module() { return *bench.module; }
    // The frames of the given packet id that the module took, by payload size.
    std::vector<std::size_t> FrameSizes(std::uint8_t packetId) const {
        std::vector<std::size_t> sizes;
        for (const auto& frame : bench.module->Received()) {
            if (frame.packetId == packetId) sizes.push_back(frame.payload.size());
        }
        return sizes;
    }
    // Transfers of the pipes or requests of the disk in one direction, by size.
    std::vector<std::size_t> RawSizes(bool write) const {
        std::vector<std::size_t> sizes;
        if (kind == LinkPipes) {
            for (const auto& t : bench.pipes->Transfers()) {
                if (t.write == write) sizes.push_back(t.size);
            }
        } else if (kind == LinkUsbDisk) {
            // The data requests only, not the probe of the open.
            const std::uint8_t opcode = write ? CdbWriteData : CdbReadData;
            for (const auto& r : world.Requests()) {
                if (r.cdb[0] == opcode) sizes.push_back(r.transferLength);
            }
        }
        return sizes;
    }

    LinkKind kind;
    sim::SimScannerWorld world;
    sim::ModuleBench bench = sim::BuildModuleBench(world);
    LinkHolder holder;
};

inline std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 37 + seed) ^ (i >> 7));
    return bytes;
}

}  // namespace kestrane::test
