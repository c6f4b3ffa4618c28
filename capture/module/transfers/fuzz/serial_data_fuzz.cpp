// Outside input into the serial data phases: whatever a module sends after a
// template, block or image upload command. The loops must end, store nothing
// beyond the caller's buffer (ASan watches buffers of exactly that size),
// report no more than they stored, and give one of their documented results.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "module_transfers.h"
#include "sim_scanner_world.h"
#include "sim_scripted_line.h"

namespace {

using namespace kestrane;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Documented(ModuleResult result) { return result == 0 || result == -2 || result == -3 || result > 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    sim::SimScannerWorld world;
    world.AddSerialPort(1, std::make_shared<sim::ScriptedLine>(data + 2, size - 2));
    LinkHolder link;
    Require(OpenLink(world, link, LinkSerial, 1, 6, 2, 0) == 0);
    switch (data[0] % 3) {
        case 0: {
            // Room for 0 to 1020 bytes.
            std::vector<std::uint8_t> out(std::size_t{data[1]} * 4);
            std::size_t length = 0;
            const ModuleResult result = CmdUpChar(link.get(), kModuleAddress, 1, out, &length);
            Require(out.empty() ? result == -4 : Documented(result));
            Require(length <= out.size());
            break;
        }
        case 1: {
            ModuleBlock16 block{};
            Require(Documented(CmdReadBlock16(link.get(), kModuleAddress, &block)));
            break;
        }
        case 2: {
            std::vector<std::uint8_t> image(module::kModuleImageBytes);
            int length = -1;
            const ModuleResult result = CmdUpImage(link.get(), kModuleAddress, image.data(), &length);
            Require(result == 0 || result == -2 || result == -3 || result > 0);
            Require(length >= 0 && length <= static_cast<int>(module::kModuleImageBytes) && length % 2 == 0);
            for (const std::uint8_t pixel : image) Require((pixel & 0x0F) == 0);
            break;
        }
    }
    link.reset();
    Require(world.OpenHandleCount() == 0);
    return 0;
}
