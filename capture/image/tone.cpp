#include "tone.h"

#include <algorithm>
#include <cassert>

namespace kestrane::image {
namespace {

constexpr int kToneFloor = 4;
constexpr int kToneCeiling = 251;

int BrightnessOffset(int brightness) {
    const int index = brightness < 127 ? brightness : brightness + 1;
    return 2 * kBrightnessCurve[index] - 255;
}

std::uint8_t ShiftedTone(int v, int shift) {
    return static_cast<std::uint8_t>(v == 0 ? kToneFloor : std::clamp(v + shift, kToneFloor, kToneCeiling));
}

}  // namespace

std::uint8_t MapTone(std::uint8_t v, int brightness, int contrast) {
    assert(brightness >= 0 && brightness <= 255);
    assert(contrast >= 0 && contrast <= 255);
    // A release build without the asserts still never reads outside the curve.
    brightness = std::clamp(brightness, 0, 255);
    contrast = std::clamp(contrast, 0, 255);
    // The default contrast is the exact middle, so it leaves pixels unchanged.
    const double c = contrast == 127 ? 127.5 : contrast;
    const double k = (2 * c - 255) / 255;
    int value = v;
    if (value != 0) {
        value = std::clamp(value + BrightnessOffset(brightness), 0, 255);
        const double stretched = (value - 127) * (1 + k) + 127;
        value = std::clamp(static_cast<int>(stretched), 0, 255);
    }
    return static_cast<std::uint8_t>(std::clamp(value, kToneFloor, kToneCeiling));
}

ToneTable::ToneTable(int brightness, int contrast) {
    for (int v = 0; v < 256; ++v) map_[v] = MapTone(static_cast<std::uint8_t>(v), brightness, contrast);
    const int shift = BrightnessOffset(std::clamp(brightness, 0, 255));
    bool shifted = true;
    for (int v = 0; v < 256; ++v) shifted = shifted && map_[v] == ShiftedTone(v, shift);
    if (shifted) shift_ = shift;
}

}  // namespace kestrane::image
