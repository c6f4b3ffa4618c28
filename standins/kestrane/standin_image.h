#pragma once

#include <cstdint>
#include <vector>

namespace standin {

inline constexpr int kImageWidth = 256;
inline constexpr int kImageHeight = 360;

// The grey image of capture number n (1, 2, ...): ridges around a core that moves with n, top row first,
// 256 x 360 bytes. Integer arithmetic only, so every build gives the same bytes.
std::vector<std::uint8_t> FingerImage(int captureNumber);

// The image as an 8-bit grey BMP file image: 14-byte file header with pixel offset 1078 and file size 0,
// 40-byte information header, 256 grey palette entries, then the rows bottom-up.
std::vector<std::uint8_t> GreyBmp(const std::vector<std::uint8_t>& image, int width, int height);

}  // namespace standin
