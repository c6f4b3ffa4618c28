// Pins digests of the pipeline's output over a wide range of inputs. The same
// test runs in the native build and, cross-built for Windows, under Wine: both
// passing means both builds give integrators the same pixel bytes.
#include <gtest/gtest.h>

#include <vector>

#include "finger_presence.h"
#include "frame_fixture.h"
#include "geometry.h"
#include "grey_bmp.h"
#include "simd_paths.h"
#include "tone.h"
#include "window_copy.h"

namespace kestrane::image {
namespace {

// 64-bit FNV-1a.
class Digest {
public:
    void Add(std::uint8_t byte) { value_ = (value_ ^ byte) * 0x100000001B3ull; }
    void Add(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) Add(b);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// A fixed pseudo-random sensor buffer (xorshift32), so every byte path of the
// correction is taken.
std::unique_ptr<testing::Frame> NoiseBuffer() {
    auto frame = testing::MakeFrame(0);
    std::uint32_t state = 0x12345678;
    for (auto& byte : *frame) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return frame;
}

TEST(ImageBytes, ToneMapOverEverySetting) {
    Digest digest;
    for (int contrast = 0; contrast < 256; ++contrast) {
        for (int brightness = 0; brightness < 256; ++brightness) {
            for (int v = 0; v < 256; ++v)
                digest.Add(MapTone(static_cast<std::uint8_t>(v), brightness, contrast));
        }
    }
    EXPECT_EQ(digest.value(), 0xDF3324344CD4A720ull);
}

class ImageBytesOnEachPath : public testing::OnEachSimdPath {};
INSTANTIATE_ON_EACH_SIMD_PATH(ImageBytesOnEachPath);

TEST_P(ImageBytesOnEachPath, CorrectedFrameAndBmp) {
    auto frame = NoiseBuffer();
    CorrectGeometry(*frame);
    Digest corrected;
    corrected.Add(*frame);
    EXPECT_EQ(corrected.value(), 0x28F5DE43DD3C67E2ull);
    EXPECT_TRUE(IsFingerPresent(*frame));

    const FrameWindow window{3, 5, 241, 333};
    std::vector<std::uint8_t> image(static_cast<std::size_t>(window.width) * window.height);
    ASSERT_TRUE(CopyToneMappedWindow(*frame, window, ToneTable(140, 90), WindowRows::kFlipped, image));
    std::vector<std::uint8_t> bmp(GreyBmpBytes(window.width, window.height));
    ASSERT_EQ(BuildGreyBmp(bmp, image, window.width, window.height), 1);
    Digest file;
    file.Add(bmp);
    EXPECT_EQ(file.value(), 0x225C61CB767E258Cull);

    // The same file straight from the frame, without the flipped image.
    std::vector<std::uint8_t> direct(bmp.size());
    ASSERT_EQ(BuildToneMappedBmp(direct, *frame, window, ToneTable(140, 90)), 1);
    EXPECT_TRUE(direct == bmp);
}

}  // namespace
}  // namespace kestrane::image
