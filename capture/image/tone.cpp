#include "tone.h"

#include <algorithm>
#include <cassert>

namespace kestrane::image {
namespace {

constexpr int kDefaultContrastMiddle = 127;

int BrightnessOffset(int brightness) {
    const int index = brightness < 127 ? brightness : brightness + 1;
    return 2 * kBrightnessCurve[index] - 255;
}

// Within 0..255 the stretch at contrast c is, exactly, 127 + 2c (u - 127) / 255
// rounded down, that is (2c u + 32385 - 254c) / 255 rounded down, of
// u = v + shift held within 0..255. Its 16-bit form holds while the numerator
// is within 0..65534: u outside the bounds below gives a result that the hold
// within 4..251 makes the same as at the bound (below 0 it is at most 1, above
// 65534 at least 255). The steps hold v instead of u, so the brightness costs
// the SIMD code nothing: u is v + shift wherever v lies within the bounds
// less the shift; where none does, u is one bound for every v.
ToneSteps StretchSteps(int shift, int contrast) {
    ToneSteps steps;
    steps.shift = shift;
    if (contrast == kDefaultContrastMiddle) return steps;
    steps.stretch = true;
    const int times = 2 * contrast;
    // One more, for the division's form (see Stretched).
    const int plus = 32385 - 254 * contrast + 1;
    int low = 0;
    while (low < 255 && times * low + plus < 0) ++low;
    int high = 255;
    while (high > low && times * high + plus > 65535) --high;
    // v held within low - shift..high - shift, each kept within 0..255, and
    // u = v + offset.
    const int heldLow = std::clamp(low - shift, 0, 255);
    const int heldHigh = std::clamp(high - shift, 0, 255);
    const int offset = high - shift < 0 ? high : low - shift > 255 ? low - 255 : shift;
    steps.low = static_cast<std::uint8_t>(heldLow);
    steps.high = static_cast<std::uint8_t>(heldHigh);
    steps.times = static_cast<std::uint16_t>(times);
    steps.plus = static_cast<std::uint16_t>(offset * times + plus);
    return steps;
}

// The stretched value before the dips, of w, v held within low..high.
int Stretched(const ToneSteps& steps, int w) {
    // n is the numerator plus one: for n - 1 = 255 k + r (r in 0..254, k at
    // most 257), n 257 / 65536 = k + (257 (r + 1) - k) / 65536 rounds down to
    // k, so one 16-bit multiply gives the quotient.
    const std::uint32_t n = static_cast<std::uint16_t>(w * steps.times + steps.plus);
    // The SIMD code packs with unsigned saturation.
    return std::min<int>((n * 257) >> 16, 255);
}

int HeldForStretch(const ToneSteps& steps, int v) { return std::clamp(v, int{steps.low}, int{steps.high}); }

inline std::uint8_t StepsResult(const ToneSteps& steps, int v) {
    if (v == 0) return kToneFloor;
    int y = std::clamp(v + steps.shift, 0, 255);
    if (steps.stretch) {
        const int w = HeldForStretch(steps, v);
        y = Stretched(steps, w);
        // Each matching dip takes one off, wrapping as a byte does.
        for (int d = 0; d < steps.dipCount; ++d) y = (y - (steps.dips[d] == w)) & 0xFF;
    }
    return static_cast<std::uint8_t>(std::clamp<int>(y, kToneFloor, kToneCeiling));
}

// Adds the dips that make the steps give map's entries; false when some
// entry differs by more than one dip.
bool FindDips(ToneSteps& steps, const std::array<std::uint8_t, 256>& map) {
    for (int v = 1; v < 256; ++v) {
        if (StepsResult(steps, v) == map[v]) continue;
        if (!steps.stretch || steps.dipCount == kMaxToneDips) return false;
        steps.dips[steps.dipCount++] = static_cast<std::uint8_t>(HeldForStretch(steps, v));
    }
    return true;
}

// The contrast's factor, 1 + k: 1 at the default (the exact middle), 0 to 2
// otherwise.
double StretchFactor(int contrast) {
    const double c = contrast == kDefaultContrastMiddle ? 127.5 : contrast;
    const double k = (2 * c - 255) / 255;
    return 1 + k;
}

// MapTone with the brightness offset and the contrast's factor given.
std::uint8_t MapToneWith(int v, int offset, double factor) {
    int value = v;
    if (value != 0) {
        value = std::clamp(value + offset, 0, 255);
        const double stretched = (value - 127) * factor + 127;
        value = std::clamp(static_cast<int>(stretched), 0, 255);
    }
    return static_cast<std::uint8_t>(std::clamp<int>(value, kToneFloor, kToneCeiling));
}

}  // namespace

std::uint8_t MapTone(std::uint8_t v, int brightness, int contrast) {
    assert(brightness >= 0 && brightness <= 255);
    assert(contrast >= 0 && contrast <= 255);
    // A release build without the asserts still never reads outside the curve.
    brightness = std::clamp(brightness, 0, 255);
    contrast = std::clamp(contrast, 0, 255);
    return MapToneWith(v, BrightnessOffset(brightness), StretchFactor(contrast));
}

ToneTable::ToneTable(int brightness, int contrast) {
    assert(brightness >= 0 && brightness <= 255);
    assert(contrast >= 0 && contrast <= 255);
    brightness = std::clamp(brightness, 0, 255);
    contrast = std::clamp(contrast, 0, 255);
    const int offset = BrightnessOffset(brightness);
    const double factor = StretchFactor(contrast);
    for (int v = 0; v < 256; ++v) map_[v] = MapToneWith(v, offset, factor);
    ToneSteps steps = StretchSteps(offset, contrast);
    if (map_[0] != StepsResult(steps, 0) || !FindDips(steps, map_)) return;
    // Without dips the search has checked every entry against the final steps.
    for (int v = 1; steps.dipCount != 0 && v < 256; ++v) {
        if (StepsResult(steps, v) != map_[v]) return;
    }
    steps_ = steps;
}

}  // namespace kestrane::image
