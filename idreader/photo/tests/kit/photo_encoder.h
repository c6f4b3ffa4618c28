#pragma once

#include <array>
#include <cstdint>

#include "photo_state.h"
#include "record_builder.h"

namespace photo_kit {

// RGB to YCbCr as JFIF defines it, in fixed point: the decoder's colour conversion reversed.
std::array<uint8_t, 3> RgbToYCbCr(const card_photo::RgbPixel& rgb);

struct SyntheticPhoto {
    card_photo::RgbImage pixels{};
    card_photo::ShapePlane mask{};  // 1 inside the shape; the whole picture codes as no outline
    std::array<uint8_t, 3> background{};
};

// Codes a picture into a record whose component segments take component_total + 26 bytes (or as
// many as the payload holds); the streams are cut to fit.
AssembledRecord EncodePhoto(const SyntheticPhoto& photo, uint32_t component_total, uint8_t key = 0xA7);

}  // namespace photo_kit
