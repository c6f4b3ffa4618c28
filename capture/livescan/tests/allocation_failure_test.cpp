// A capture whose per-call buffers cannot be had reports LIVESCAN_ERR_MEMORY
// before the scanner is touched. This program replaces the non-throwing
// operator new so that a test can make frame-sized allocations fail.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

#include "Kestrane.h"
#include "capture_library.h"
#include "sim_fixture.h"

namespace {

constexpr std::size_t kFrameBytes = 92160;
// Frame-sized allocations still to grant before one fails; negative: all granted.
int g_largeGrantsLeft = -1;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (size >= kFrameBytes && g_largeGrantsLeft >= 0 && g_largeGrantsLeft-- == 0) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace kestrane {
namespace {

TEST(AllocationFailure, CaptureReportsMemoryAndSendsNothing) {
    sim::SimScannerWorld world;
    const sim::SimBench bench = sim::BuildBench(world);
    {
        CaptureLibrary library(world);
        ASSERT_EQ(library.Init(), LIVESCAN_OK);
        ASSERT_EQ(library.BeginCapture(0), LIVESCAN_OK);
        std::vector<unsigned char> raw(kFrameBytes, 0xCC);
        std::vector<unsigned char> bmp(1078 + kFrameBytes, 0xCC);

        struct Case {
            const char* name;
            int grants;
            bool asBmp;
        };
        for (const Case& c :
             {Case{"raw frame", 0, false}, Case{"bmp frame", 0, true}, Case{"bmp work image", 1, true}}) {
            g_largeGrantsLeft = c.grants;
            const int result =
                c.asBmp ? library.GetFPBmpData(0, bmp.data()) : library.GetFPRawData(0, raw.data());
            g_largeGrantsLeft = -1;
            EXPECT_EQ(result, LIVESCAN_ERR_MEMORY) << c.name;
            EXPECT_FALSE(library.state().g_busy) << c.name;
        }
        EXPECT_TRUE(bench.capture->Commands().empty());
        EXPECT_EQ(raw, std::vector<unsigned char>(kFrameBytes, 0xCC));
        EXPECT_EQ(bmp, std::vector<unsigned char>(1078 + kFrameBytes, 0xCC));
        EXPECT_EQ(library.GetFPRawData(0, raw.data()), LIVESCAN_OK);
    }
    testing::ExpectNothingLeftOpen(world);
}

}  // namespace
}  // namespace kestrane
