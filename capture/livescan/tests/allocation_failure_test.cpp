// A capture whose frame cannot be had reports LIVESCAN_ERR_MEMORY before the
// scanner is touched; the frame is had once per open library. This program
// replaces the non-throwing operator new so that a test can make frame-sized
// allocations fail.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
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

// An opened library with a begun capture over the simulated bench.
class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(library->Init(), LIVESCAN_OK);
        ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    }
    void TearDown() override {
        g_largeGrantsLeft = -1;
        library.reset();
        testing::ExpectNothingLeftOpen(world);
    }

    sim::SimScannerWorld world;
    const sim::SimBench bench = sim::BuildBench(world);
    std::unique_ptr<CaptureLibrary> library = std::make_unique<CaptureLibrary>(world);
    std::vector<unsigned char> raw = std::vector<unsigned char>(kFrameBytes, 0xCC);
    std::vector<unsigned char> bmp = std::vector<unsigned char>(1078 + kFrameBytes, 0xCC);
};

TEST_F(AllocationFailure, CaptureWithoutItsFrameReportsMemoryAndSendsNothing) {
    for (const bool asBmp : {false, true}) {
        g_largeGrantsLeft = 0;
        const int result =
            asBmp ? library->GetFPBmpData(0, bmp.data()) : library->GetFPRawData(0, raw.data());
        g_largeGrantsLeft = -1;
        EXPECT_EQ(result, LIVESCAN_ERR_MEMORY) << asBmp;
        EXPECT_FALSE(library->state().g_busy) << asBmp;
    }
    EXPECT_TRUE(bench.capture->Commands().empty());
    EXPECT_EQ(raw, std::vector<unsigned char>(kFrameBytes, 0xCC));
    EXPECT_EQ(bmp, std::vector<unsigned char>(1078 + kFrameBytes, 0xCC));
    // The next capture tries again.
    EXPECT_EQ(library->GetFPRawData(0, raw.data()), LIVESCAN_OK);
}

// Captures after the first allocate nothing, until Close: then the frame is
// had anew.
TEST_F(AllocationFailure, TheFrameIsAllocatedOncePerOpenLibrary) {
    ASSERT_EQ(library->GetFPRawData(0, raw.data()), LIVESCAN_OK);

    g_largeGrantsLeft = 0;
    EXPECT_EQ(library->GetFPBmpData(0, bmp.data()), LIVESCAN_OK);
    EXPECT_EQ(library->GetFPRawData(0, raw.data()), LIVESCAN_OK);
    EXPECT_EQ(library->GetFPBmpData(0, bmp.data()), LIVESCAN_OK);
    EXPECT_EQ(g_largeGrantsLeft, 0);

    ASSERT_EQ(library->Close(), LIVESCAN_OK);
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    EXPECT_EQ(library->GetFPRawData(0, raw.data()), LIVESCAN_ERR_MEMORY);
    g_largeGrantsLeft = -1;
    EXPECT_EQ(library->GetFPRawData(0, raw.data()), LIVESCAN_OK);
}

}  // namespace
}  // namespace kestrane
