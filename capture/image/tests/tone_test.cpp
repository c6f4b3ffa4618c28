#include "tone.h"

#include <gtest/gtest.h>

namespace kestrane::image {
namespace {

TEST(BrightnessCurve, KnownEntries) {
    const std::pair<int, int> entries[] = {
        {0, 0},     {1, 1},     {2, 3},     {3, 4},     {4, 5},     {5, 6},     {6, 8},     {126, 159},
        {127, 160}, {128, 160}, {129, 161}, {130, 161}, {131, 162}, {132, 163}, {133, 164}, {134, 164},
        {249, 251}, {250, 252}, {251, 253}, {252, 254}, {253, 255}, {256, 255},
    };
    for (auto [index, value] : entries) EXPECT_EQ(kBrightnessCurve[index], value) << index;
    for (int i = 1; i < kBrightnessCurveSize; ++i)
        EXPECT_LE(kBrightnessCurve[i - 1], kBrightnessCurve[i]) << i;
}

struct ToneCase {
    int v, brightness, contrast, expected;
};

// The last rows sit where the result hangs on the exact double arithmetic:
// exact rational arithmetic, x87 extended precision (k, 1 + k and the product
// kept in 80 bits) or a fused multiply-add of (v - 127) x (1 + k) + 127 would
// give the byte in the comment instead. They were found by comparing the
// four over every value, brightness and contrast.
const ToneCase kToneCases[] = {
    // Defaults: brightness adds 65, contrast changes nothing.
    {0, 127, 127, 4},
    {1, 127, 127, 66},
    {100, 127, 127, 165},
    {186, 127, 127, 251},
    {200, 127, 127, 251},
    // 0 skips both steps, whatever the settings.
    {0, 255, 255, 4},
    {0, 0, 0, 4},
    // Brightness extremes: offset -255 and +255.
    {255, 0, 127, 4},
    {1, 255, 127, 251},
    // Brightness 126 and 127 read entries 126 and 128 (offsets 63 and 65).
    {100, 126, 127, 163},
    {100, 128, 127, 167},
    // Contrast 255 doubles the distance from 127; contrast 0 flattens to 127.
    {100, 100, 255, 67},
    {130, 127, 255, 251},
    {60, 0, 255, 4},
    {255, 255, 0, 127},
    {1, 0, 0, 127},
    // Contrast 128 is just above the middle: k = 1/255.
    {250, 30, 128, 70},
    // Results that depend on doing exactly double arithmetic.
    {254, 1, 85, 42},    // exact and x87: 43
    {255, 21, 187, 16},  // exact and x87: 17
    {255, 17, 132, 38},  // exact: 39
    {255, 17, 129, 41},  // x87: 40
    {254, 13, 85, 63},   // fused multiply-add: 62
    {254, 10, 150, 7},   // x87 and fused multiply-add: 6
};

TEST(MapTone, Cases) {
    for (const ToneCase& c : kToneCases) {
        EXPECT_EQ(MapTone(static_cast<std::uint8_t>(c.v), c.brightness, c.contrast), c.expected)
            << "v " << c.v << " brightness " << c.brightness << " contrast " << c.contrast;
    }
}

TEST(MapTone, StaysWithinFourTo251) {
    for (int b : {0, 1, 126, 127, 128, 254, 255}) {
        for (int c : {0, 1, 126, 127, 128, 254, 255}) {
            for (int v = 0; v < 256; ++v) {
                const int out = MapTone(static_cast<std::uint8_t>(v), b, c);
                ASSERT_GE(out, 4);
                ASSERT_LE(out, 251);
            }
        }
    }
}

TEST(ToneTable, HoldsMapToneForEveryValue) {
    for (auto [b, c] : {std::pair{127, 127}, {0, 255}, {254, 85}, {31, 200}}) {
        const ToneTable table(b, c);
        for (int v = 0; v < 256; ++v) {
            const auto value = static_cast<std::uint8_t>(v);
            ASSERT_EQ(table[value], MapTone(value, b, c)) << v << " " << b << " " << c;
        }
    }
}

// Callers keep brightness and contrast in 0..255. A breach stops a debug build;
// a release build clamps rather than read outside the curve.
TEST(MapTone, SettingsOutsideTheirRange) {
#ifdef NDEBUG
    EXPECT_EQ(MapTone(100, 256, 127), MapTone(100, 255, 127));
    EXPECT_EQ(MapTone(100, -1, 127), MapTone(100, 0, 127));
    EXPECT_EQ(MapTone(100, 127, 1000), MapTone(100, 127, 255));
#else
    EXPECT_DEATH((void)MapTone(100, 256, 127), "brightness");
    EXPECT_DEATH((void)MapTone(100, 127, -1), "contrast");
#endif
}

}  // namespace
}  // namespace kestrane::image
