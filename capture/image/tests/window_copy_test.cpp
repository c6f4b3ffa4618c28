#include "window_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "simd_paths.h"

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

// The window copy on each instruction-set path must give the same bytes.
class CopyToneMappedWindowOnEachPath : public testing::OnEachSimdPath {};
INSTANTIATE_ON_EACH_SIMD_PATH(CopyToneMappedWindowOnEachPath);

// Frame row of output row k of a window copy.
int SourceRow(const FrameWindow& window, WindowRows rows, int k) {
    return rows == WindowRows::kFlipped ? window.originY + window.height - 1 - k : window.originY + k;
}

// A full-width window in frame order lies end to end in the frame as in the
// output, and is copied as one long row.
TEST_P(CopyToneMappedWindowOnEachPath, TakesTheRowsInTheirOrder) {
    auto frame = PositionFrame();
    const ToneTable tone(kDefaultBrightness, kDefaultContrast);
    struct Case {
        FrameWindow window;
        WindowRows rows;
        int firstRow;  // the frame row of the first output row
    };
    const Case cases[] = {
        {{10, 20, 100, 50}, WindowRows::kFlipped, 69},
        {{10, 20, 100, 50}, WindowRows::kAsInFrame, 20},
        {{0, 20, kFrameWidth, 50}, WindowRows::kFlipped, 69},
        {{0, 20, kFrameWidth, 50}, WindowRows::kAsInFrame, 20},
    };
    for (const Case& c : cases) {
        const FrameWindow& window = c.window;
        SCOPED_TRACE(std::to_string(window.width) + " wide, first row " + std::to_string(c.firstRow));
        const std::size_t bytes = static_cast<std::size_t>(window.width) * window.height;
        std::vector<std::uint8_t> out(bytes + 8, 0xCD);
        ASSERT_TRUE(CopyToneMappedWindow(*frame, window, tone, c.rows, out));
        for (int k = 0; k < window.height; ++k) {
            for (int j = 0; j < window.width; ++j) {
                const std::uint8_t source = Pixel(*frame, SourceRow(window, c.rows, k), window.originX + j);
                ASSERT_EQ(out[k * window.width + j], tone[source]) << k << " " << j;
            }
        }
        // The first output row starts at the window's first column.
        EXPECT_EQ(out[0], tone[static_cast<std::uint8_t>(c.firstRow + 3 * window.originX)]);
        EXPECT_EQ(out[1], tone[static_cast<std::uint8_t>(c.firstRow + 3 * window.originX + 3)]);
        for (std::size_t i = bytes; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCD);
    }
}

// Every brightness and contrast on each path: the tone steps give each pixel
// exactly its table entry. A full row holds all 256 values (3 and 256 have no
// common factor); a narrow window, at every 15th brightness, has bytes after
// its last 16- or 32-byte block.
TEST(CopyToneMappedWindow, MapsEveryPixelThroughItsTableEntryOnEachPath) {
    auto frame = PositionFrame();
    struct Sample {
        FrameWindow window;
        std::vector<std::uint8_t> pixels;  // the window's frame pixels, in output order
    };
    std::vector<Sample> samples;
    for (const FrameWindow window : {FrameWindow{0, 0, kFrameWidth, 1}, FrameWindow{3, 100, 37, 11}}) {
        Sample& sample = samples.emplace_back(Sample{window, {}});
        for (int k = 0; k < window.height; ++k) {
            for (int j = 0; j < window.width; ++j)
                sample.pixels.push_back(Pixel(*frame, window.originY + k, window.originX + j));
        }
    }
    const SimdPath before = ActiveSimdPath();
    std::vector<std::uint8_t> out, expected;
    for (int contrast = 0; contrast < 256; ++contrast) {
        for (int brightness = 0; brightness < 256; ++brightness) {
            const ToneTable tone(brightness, contrast);
            ASSERT_TRUE(tone.Steps().has_value()) << brightness << " " << contrast;
            for (const Sample& sample : samples) {
                if (sample.window.width != kFrameWidth && brightness % 15 != 0) continue;
                expected.clear();
                for (std::uint8_t v : sample.pixels) expected.push_back(tone[v]);
                for (SimdPath path : kSimdPaths) {
                    if (!UseSimdPath(path)) continue;
                    out.assign(expected.size(), 0);
                    ASSERT_TRUE(
                        CopyToneMappedWindow(*frame, sample.window, tone, WindowRows::kAsInFrame, out));
                    const auto differ = std::mismatch(out.begin(), out.end(), expected.begin());
                    ASSERT_TRUE(differ.first == out.end())
                        << SimdPathName(path) << " brightness " << brightness << " contrast " << contrast
                        << " byte " << differ.first - out.begin() << ": " << int{*differ.first} << ", table "
                        << int{*differ.second};
                }
            }
        }
    }
    EXPECT_TRUE(UseSimdPath(before));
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
        EXPECT_FALSE(CopyToneMappedWindow(*frame, w, tone, WindowRows::kFlipped, out));
    }
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xCD), static_cast<std::ptrdiff_t>(out.size()));

    EXPECT_TRUE(CopyToneMappedWindow(*frame, {0, 0, 256, 360}, tone, WindowRows::kFlipped, out));
    EXPECT_TRUE(CopyToneMappedWindow(*frame, {255, 359, 1, 1}, tone, WindowRows::kFlipped, out));
    EXPECT_TRUE(CopyToneMappedWindow(*frame, {256, 360, 0, 0}, tone, WindowRows::kFlipped, out));
}

TEST(CopyToneMappedWindow, RefusesAShortOutput) {
    auto frame = MakeFrame(100);
    const ToneTable tone(kDefaultBrightness, kDefaultContrast);
    std::vector<std::uint8_t> out(99, 0xCD);
    EXPECT_FALSE(CopyToneMappedWindow(*frame, {0, 0, 10, 10}, tone, WindowRows::kFlipped, out));
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xCD), 99);
}

}  // namespace
}  // namespace kestrane::image
