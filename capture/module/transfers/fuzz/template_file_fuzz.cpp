// Outside input as a template file: whatever bytes a file holds go to the
// module over the serial line or the USB disk. A file over 2048 bytes sends
// nothing; any other reaches the module as it is, in packets of the link's
// size (or the zero-padded chunk of the USB disk), never read past its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "module_bench.h"
#include "module_transfers.h"

namespace {

using namespace kestrane;

void Require(bool condition) {
    if (!condition) std::abort();
}

constexpr const char* kPath = "template_file_fuzz.tpl";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool serial = (data[0] & 0x80) == 0;
    const std::vector<std::uint8_t> file(data + 1, data + size);
    std::FILE* out = std::fopen(kPath, "wb");
    Require(out != nullptr);
    Require(std::fwrite(file.data(), 1, file.size(), out) == file.size());
    Require(std::fclose(out) == 0);

    sim::SimScannerWorld world;
    sim::ModuleBench bench = sim::BuildModuleBench(world);
    LinkHolder link;
    Require(OpenLink(world, link, serial ? LinkSerial : LinkUsbDisk, 1, 6, data[0] & 0x03, 0) == 0);
    if (serial) {
        // The module's packet size, 32 to 256, agreed with the link.
        Require(WriteReg6(link.get(), kModuleAddress, data[0] & 0x03) == 0);
    }
    const std::size_t before = bench.module->Received().size();
    const ModuleResult result = DownCharFromFile(link.get(), kModuleAddress, 1, kPath);
    std::remove(kPath);
    if (file.size() > kTemplateFileLimit) {
        Require(result == -8 && bench.module->Received().size() == before);
    } else if (file.empty()) {
        Require(result == -4);
    } else {
        Require(result == 0);
        std::vector<std::uint8_t> expected(file.begin(),
                                           file.begin() + std::min<std::size_t>(file.size(), 512));
        expected.resize(512, 0);
        const auto& buffer = bench.module->CharBuffer(1);
        Require(std::equal(expected.begin(), expected.end(), buffer.begin()));
        if (serial) Require(bench.module->DownloadSink() == file);
    }
    link.reset();
    Require(world.OpenHandleCount() == 0);
    return 0;
}
