#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image_frame.h"
#include "tone.h"
#include "window_copy.h"

namespace kestrane::image {

// An 8-bit grey BMP file image: 14-byte file header, 40-byte information
// header, a 256-entry grey palette, then the pixel rows bottom-up, each exactly
// width bytes (no padding to 4 bytes: callers size their buffers as
// kGreyBmpHeaderBytes + width x height). The file-size field is 0.
inline constexpr std::size_t kGreyBmpFileHeaderBytes = 14;
inline constexpr std::size_t kGreyBmpInfoHeaderBytes = 40;
inline constexpr std::size_t kGreyBmpPaletteBytes = 256 * 4;
inline constexpr std::size_t kGreyBmpHeaderBytes =
    kGreyBmpFileHeaderBytes + kGreyBmpInfoHeaderBytes + kGreyBmpPaletteBytes;  // 1078

// Bytes of the BMP image of a width x height image, or 0 when the size is
// negative or does not fit a 32-bit signed count.
[[nodiscard]] std::size_t GreyBmpBytes(int width, int height);

// Writes the kGreyBmpHeaderBytes bytes of headers and palette for a
// width x height image. destination must hold kGreyBmpHeaderBytes bytes.
void WriteGreyBmpHeader(std::span<std::uint8_t, kGreyBmpHeaderBytes> destination, int width, int height);

// Writes the BMP image of image (width x height bytes, top row first) into the
// first GreyBmpBytes(width, height) bytes of destination; returns 1. Returns 0
// and writes nothing when the size is negative or either buffer is too small.
int BuildGreyBmp(std::span<std::uint8_t> destination, std::span<const std::uint8_t> image, int width,
                 int height);

// Writes the BMP image of the window of frame through the tone table into the
// first GreyBmpBytes(width, height) bytes of destination, the rows straight
// from the frame (the image's bottom row, the file's first, is the window's
// last frame row); returns 1. Returns 0 and writes nothing when the window
// does not fit the frame or destination is too small.
[[nodiscard]] int BuildToneMappedBmp(std::span<std::uint8_t> destination,
                                     std::span<const std::uint8_t, kFrameBytes> frame,
                                     const FrameWindow& window, const ToneTable& tone);

}  // namespace kestrane::image
