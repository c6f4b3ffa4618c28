#pragma once

#include <cstddef>
#include <cstdint>

// The card photo decoder: turns the 1024-byte photo record that an identity card returns into the
// 38862-byte 24-bit BMP file image (102 x 126 pixels) that the reader stores as "zp.bmp".

inline constexpr std::size_t kCardPhotoRecordSize = 1024;
inline constexpr std::size_t kCardPhotoBmpSize = 38862;

// Returns 1 when out holds the complete image. Returns 0 after printing one GBK message (no line end)
// to standard output; out is then untouched. Uses process-wide work storage: one decode at a time.
int32_t DecodeCardPhoto(const uint8_t* record, uint8_t* out);
