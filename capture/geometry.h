#pragma once

#include <cstdint>
#include <span>

#include "image_frame.h"

namespace kestrane::image {

// Turns the scanner's raw bytes (sensor rows of kSensorStride bytes) into the
// corrected kFrameWidth x kFrameHeight frame, in the same buffer.
//
// Rows are written from the bottom (359) up to row 1, columns left to right,
// each pixel a bilinear blend of four sensor bytes. Row 0 is not written, and
// rows 1 and 2 read sensor bytes that the rows before them have already
// overwritten: the bytes of those rows depend on this order. Callers copy row 2
// over rows 0 and 1 afterwards.
void CorrectGeometry(std::span<std::uint8_t, kFrameBytes> buffer);

}  // namespace kestrane::image
