#pragma once

#include <cstdint>
#include <span>

#include "image_frame.h"

namespace kestrane::image {

// Decides whether a finger lies on the sensor, from a corrected frame.
//
// One counter serves two tests that walk the frame from the middle outwards: a
// dark pixel (< 100) in the upper half counts one, and more than 3 of them mean
// a finger; a near-black pixel (< 2) in the lower half counts one for its row
// and ends the scan of that row (and of its mirror row in the upper half), and
// more than 180 of those mean a finger.
[[nodiscard]] bool IsFingerPresent(std::span<const std::uint8_t, kFrameBytes> frame);

}  // namespace kestrane::image
