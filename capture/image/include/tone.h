#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kestrane::image {

// Brightness curve: brightness b reads entry b below 127 and entry b + 1 from
// 127 on, so entry 127 is never read and the default 127 reads 160.
//   entries 0..127:   the nearest integer to 160 i / 127 (never a half)
//   entries 128..249: 160 + the nearest integer to 3 (i - 128) / 4, halves down
//   entries 250..256: 252, 253, 254, 255, 255, 255, 255
inline constexpr int kBrightnessCurveSize = 257;
constexpr std::array<std::uint8_t, kBrightnessCurveSize> MakeBrightnessCurve() {
    std::array<std::uint8_t, kBrightnessCurveSize> curve{};
    for (int i = 0; i <= 127; ++i) curve[i] = static_cast<std::uint8_t>((320 * i + 127) / 254);
    for (int i = 128; i <= 249; ++i) curve[i] = static_cast<std::uint8_t>(160 + (3 * (i - 128) + 1) / 4);
    constexpr std::uint8_t kTop[] = {252, 253, 254, 255, 255, 255, 255};
    for (int i = 250; i < kBrightnessCurveSize; ++i) curve[i] = kTop[i - 250];
    return curve;
}
inline constexpr std::array<std::uint8_t, kBrightnessCurveSize> kBrightnessCurve = MakeBrightnessCurve();

// Every mapped pixel lies within these.
inline constexpr std::uint8_t kToneFloor = 4;
inline constexpr std::uint8_t kToneCeiling = 251;

// Brightness and contrast as the capture state keeps them: 0..255, 127 each by
// default.
inline constexpr int kDefaultBrightness = 127;
inline constexpr int kDefaultContrast = 127;

// Maps one frame pixel to its output value, in 4..251: brightness shifts it,
// contrast stretches it about 127 (in double precision, truncated towards
// zero), then the result is held within 4..251. A 0 pixel skips both steps and
// comes out as 4. brightness and contrast must be in 0..255 (asserted).
//
// Defined out of line on purpose: the result must be the same byte in every
// build, so the double arithmetic is compiled with the image library's
// floating-point flags only.
[[nodiscard]] std::uint8_t MapTone(std::uint8_t v, int brightness, int contrast);

// The tone map as integer steps that SIMD code computes 16 or 32 pixels at a
// time, for one brightness and contrast:
//   without a stretch (the default contrast): y = v + shift, held within
//     0..255 (the brightness);
//   with one (any other contrast), the brightness folded in: w = v held
//     within low..high, n = (w x times + plus) mod 2^16, y = (n x 257) >> 16
//     (that is (n - 1) / 255 rounded down) held within 0..255, less one where
//     w is one of the dips;
//   the result y held within 4..251, and 4 where v is 0.
// The dips are the few values where the double arithmetic of MapTone falls
// just below an exact integer. A ToneTable holds steps only after checking
// all 256 entries against them, so a caller may compute them in place of the
// lookup.
inline constexpr int kMaxToneDips = 16;
struct ToneSteps {
    int shift = 0;  // -255..255
    bool stretch = false;
    std::uint8_t low = 0;
    std::uint8_t high = 255;
    std::uint16_t times = 0;
    std::uint16_t plus = 0;
    int dipCount = 0;
    std::array<std::uint8_t, kMaxToneDips> dips{};
};

// MapTone for all 256 pixel values at one brightness and contrast: one capture
// builds it once and then maps each pixel by a lookup or by its steps.
class ToneTable {
public:
    ToneTable(int brightness, int contrast);
    std::uint8_t operator[](std::uint8_t v) const { return map_[v]; }

    // Set when all 256 entries were checked to be exactly the steps' results.
    const std::optional<ToneSteps>& Steps() const { return steps_; }

private:
    std::array<std::uint8_t, 256> map_;
    std::optional<ToneSteps> steps_;
};

}  // namespace kestrane::image
