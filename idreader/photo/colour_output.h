#pragma once

#include <array>
#include <cstdint>

#include "photo_state.h"

namespace card_photo {

// Chroma terms of the JFIF YCbCr to RGB conversion in units of 1/128, indexed by the chroma byte.
struct ChromaTables {
    std::array<int16_t, 256> cr_to_red;
    std::array<int16_t, 256> cb_to_blue;
    std::array<int16_t, 256> cb_to_green;
    std::array<int16_t, 256> cr_to_green;
};
extern const ChromaTables kChromaTables;

inline constexpr std::size_t kBmpHeaderSize = 54;
inline constexpr std::size_t kBmpRowSize = 308;  // 102 pixels of B, G, R and two bytes of padding
extern const std::array<uint8_t, kBmpHeaderSize> kBmpHeaderTemplate;

void YCbCrRowToRgb(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, RgbPixel* out);

// The three component planes into the RGB image, the background colour outside the shape.
void ConvertToRgb(PhotoWorkState& state);

// A 3 x 3 mean, in place, on the background pixels that touch the shape.
void SmoothShapeEdge(PhotoWorkState& state);

// The complete 38862-byte BMP file image, rows bottom-up.
void WriteBmpImage(const RgbImage& image, uint8_t* out);

// The decoded photo as the BMP file image: from the RGB image, or for a shape that is the whole
// picture (which ConvertToRgb and SmoothShapeEdge need not run for) from the component planes.
void WritePhoto(const PhotoWorkState& state, uint8_t* out);

}  // namespace card_photo
