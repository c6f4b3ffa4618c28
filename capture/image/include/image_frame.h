#pragma once

#include <cstddef>

namespace kestrane::image {

// The corrected frame: 256 columns by 360 rows of 8-bit grey, top row first.
inline constexpr int kFrameWidth = 256;
inline constexpr int kFrameHeight = 360;
inline constexpr std::size_t kFrameBytes = std::size_t{kFrameWidth} * kFrameHeight;  // 92160

// The scanner delivers kFrameBytes bytes whose first part holds the sensor
// image as rows of this many bytes.
inline constexpr int kSensorStride = 257;

}  // namespace kestrane::image
