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
// overwritten: the bytes of those rows depend on this order. Callers then call
// CopyRowTwoOverTopRows.
void CorrectGeometry(std::span<std::uint8_t, kFrameBytes> buffer);

// Gives the corrected frame its top two rows: copies of row 2, the first row
// that the correction builds from two full sensor rows of its own.
void CopyRowTwoOverTopRows(std::span<std::uint8_t, kFrameBytes> frame);

}  // namespace kestrane::image
