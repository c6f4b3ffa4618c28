#include "window_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame_fixture.h"

namespace kestrane::image {
namespace {

using testing::MakeFrame;
using testing::Pixel;

// Pixels tell their position: row + 3 x column, modulo 256.
std::unique_ptr<testing::Frame> PositionFrame() {
    auto frame = MakeFrame(0);
    for (int r = 0; r < kFrameHeight; ++r) {
        for (int c = 0; c < kFrameWidth; ++c) Pixel(*frame, r, c) = static_cast<std::uint8_t>(r + 3 * c);
    }
    return frame;
}

TEST(CopyToneMappedWindow, FlipsTheWindowVertically) {
    auto frame = PositionFrame();
    const ToneTable tone(kDefaultBrightness, kDefaultContrast);
    const FrameWindow window{10, 20, 100, 50};
    std::vector<std::uint8_t> out(5000 + 8, 0xCD);
    ASSERT_TRUE(CopyToneMappedWindow(*frame, window, tone, out));
    for (int k = 0; k < 50; ++k) {
        for (int j = 0; j < 100; ++j) {
            const std::uint8_t source = Pixel(*frame, 20 + 50 - 1 - k, 10 + j);
            ASSERT_EQ(out[k * 100 + j], tone[source]) << k << " " << j;
        }
    }
    // The top output row comes from frame row 69, starting at column 10.
    EXPECT_EQ(out[0], tone[69 + 30]);
    EXPECT_EQ(out[1], tone[69 + 33]);
    for (std::size_t i = 5000; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCD);
}

// Every brightness at the default contrast takes the computed shift, other
// contrasts mostly the table: both must give each pixel exactly its table
// entry, in 16-byte blocks and in the bytes after the last block. A full row
// holds all 256 values (3 and 256 have no common factor).
TEST(CopyToneMappedWindow, MapsEveryPixelThroughItsTableEntry) {
    auto frame = PositionFrame();
    const FrameWindow windows[] = {{0, 0, kFrameWidth, 2}, {3, 100, 37, 11}};
    for (int contrast : {kDefaultContrast, 0, 126, 128, 255}) {
        for (int brightness = 0; brightness < 256; ++brightness) {
            const ToneTable tone(brightness, contrast);
            if (contrast == kDefaultContrast) {
                ASSERT_TRUE(tone.Shift().has_value()) << brightness;
            }
            for (const FrameWindow& window : windows) {
                std::vector<std::uint8_t> out(std::size_t(window.width) * window.height);
                ASSERT_TRUE(CopyToneMappedWindow(*frame, window, tone, out));
                for (int k = 0; k < window.height; ++k) {
                    for (int j = 0; j < window.width; ++j) {
                        const std::uint8_t source =
                            Pixel(*frame, window.originY + window.height - 1 - k, window.originX + j);
                        ASSERT_EQ(out[k * window.width + j], tone[source])
                            << brightness << " " << contrast << " " << k << " " << j;
                    }
                }
            }
        }
    }
}

TEST(CopyToneMappedWindow, RefusesWindowsOutsideTheFrame) {
    auto frame = MakeFrame(100);
    const ToneTable tone(kDefaultBrightness, kDefaultContrast);
    std::vector<std::uint8_t> out(kFrameBytes, 0xCD);
    const FrameWindow refused[] = {
        {10, 0, 247, 360}, {0, 1, 256, 360}, {-1, 0, 10, 10},       {0, -1, 10, 10},
        {0, 0, -1, 10},    {0, 0, 10, -1},   {0x7FFFFFFF, 0, 2, 1},
    };
    for (const FrameWindow& w : refused) {
        EXPECT_FALSE(FitsFrame(w));
        EXPECT_FALSE(CopyToneMappedWindow(*frame, w, tone, out));
    }
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xCD), static_cast<std::ptrdiff_t>(out.size()));

    EXPECT_TRUE(CopyToneMappedWindow(*frame, {0, 0, 256, 360}, tone, out));
    EXPECT_TRUE(CopyToneMappedWindow(*frame, {255, 359, 1, 1}, tone, out));
    EXPECT_TRUE(CopyToneMappedWindow(*frame, {256, 360, 0, 0}, tone, out));
}

TEST(CopyToneMappedWindow, RefusesAShortOutput) {
    auto frame = MakeFrame(100);
    const ToneTable tone(kDefaultBrightness, kDefaultContrast);
    std::vector<std::uint8_t> out(99, 0xCD);
    EXPECT_FALSE(CopyToneMappedWindow(*frame, {0, 0, 10, 10}, tone, out));
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xCD), 99);
}

}  // namespace
}  // namespace kestrane::image
