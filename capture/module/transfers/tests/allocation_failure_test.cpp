// Work buffers that cannot be had give -9 before anything goes to the module.
// This program replaces the throwing operator new so that a test can make one
// allocation size fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "module_downloads.h"
#include "module_transfers.h"
#include "transfer_bench.h"
#include "transfer_chunk_size.h"

namespace {

// Allocations of this size fail; 0: none does.
std::size_t g_failingSize = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (g_failingSize != 0 && size == g_failingSize) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace kestrane::test {
namespace {

TEST(AllocationFailure, NothingIsSent) {
    struct Case {
        const char* name;
        std::size_t failing;
        std::function<ModuleResult(ScannerLink*, std::vector<std::uint8_t>&)> call;
    };
    const std::vector<Case> cases{
        {"template up", 4000,
         [](ScannerLink* link, std::vector<std::uint8_t>& data) {
             std::size_t length = 0;
             return CmdUpChar(link, kModuleAddress, 1, data, &length);
         }},
        {"template down", 4000,
         [](ScannerLink* link, std::vector<std::uint8_t>& data) {
             return CmdDownChar(link, kModuleAddress, 1, data.data(), 100);
         }},
        {"image down", module::kModuleImageBytes,
         [](ScannerLink* link, std::vector<std::uint8_t>& data) {
             return CmdDownImage(link, kModuleAddress, data.data(),
                                 static_cast<int>(module::kModuleImageBytes));
         }},
        {"download", 64 * 1024,
         [](ScannerLink* link, std::vector<std::uint8_t>& data) {
             return CmdDownload28(link, kModuleAddress, 0, data.data(), 5000, 0, nullptr);
         }},
        {"0x1A block", 73728,
         [](ScannerLink* link, std::vector<std::uint8_t>& data) {
             return DownloadBlock1A(link, kModuleAddress, data.data(), 100);
         }},
    };
    SetTransferChunkSize(4000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleOnLink on(LinkUsbDisk);
        std::vector<std::uint8_t> data(module::kModuleImageBytes, 0x11);
        const std::size_t requests = on.world.Requests().size();
        g_failingSize = c.failing;
        const ModuleResult result = c.call(on.link(), data);
        g_failingSize = 0;
        EXPECT_EQ(result, -9);
        EXPECT_EQ(on.world.Requests().size(), requests);
    }
    SetTransferChunkSize(kDefaultTransferChunkSize);
}

}  // namespace
}  // namespace kestrane::test
