// The checks that a BMP file image in memory passes before it is drawn: the
// colour count its header implies, the pixel offset that count requires, and
// the sizes, computed in 64 bits and held against the buffer's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrane::module {

enum class BmpCheck {
    Drawable,
    InvalidColours,  // a bit count without a colour count, more than 256 colours, or a pixel offset that
                     // disagrees
    Truncated,       // the header's sizes do not fit the buffer (or are empty or absurd)
};

struct BmpLayout {
    std::uint32_t colours = 0;  // palette entries after the 40-byte information header
    std::int32_t width = 0;     // as the header gives them
    std::int32_t height = 0;    // negative: rows top-down
    std::uint16_t bitsPerPixel = 0;
    std::uint64_t rowBytes = 0;    // each row padded to 4 bytes
    std::uint64_t imageBytes = 0;  // rowBytes x the number of rows
};

inline constexpr std::size_t kBmpFileHeaderBytes = 14;
inline constexpr std::size_t kBmpInfoHeaderBytes = 40;

BmpCheck CheckBmpImage(std::span<const std::uint8_t> bmp, BmpLayout& layout);

}  // namespace kestrane::module
