#pragma once

#include <array>
#include <cstdint>

#include "photo_state.h"

namespace card_photo {

inline constexpr std::size_t kBmpHeaderSize = 54;
inline constexpr std::size_t kBmpRowSize = 308;  // 102 pixels of B, G, R and two bytes of padding
extern const std::array<uint8_t, kBmpHeaderSize> kBmpHeaderTemplate;

// One row of the BMP file: pixels 0 to 101 of the planes' row as B, G, R, then the two zero bytes of
// padding. The JFIF YCbCr to RGB conversion works in units of 1/128, each chroma term c x (i - 128)
// x 128 truncated toward zero, with 1.402 and 1.772 for red and blue, 0.34414 and 0.71414 for green;
// the channels are clamped to 0..255. Each input row has kPlaneColumns bytes.
void WriteBgrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* row);

// The decoded photo as the complete 38862-byte BMP file image, rows bottom-up. Outside the shape
// mask the pixels take the background colour, and then each background pixel that touches the shape
// (inside the picture's one-pixel border) takes the 3 x 3 mean, in place: row by row, left to right,
// each mean takes the pixels already smoothed above and to its left. A shape that is the whole
// picture has no background pixel.
void WritePhoto(const PhotoWorkState& state, uint8_t* out);

}  // namespace card_photo
