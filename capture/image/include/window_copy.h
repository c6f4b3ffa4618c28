#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image_frame.h"
#include "tone.h"

namespace kestrane::image {

// A capture window inside the corrected frame.
struct FrameWindow {
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
};

// True when the window lies inside the kFrameWidth x kFrameHeight frame (no
// negative field, origin + size within the frame).
bool FitsFrame(const FrameWindow& window);

// Copies the window out of the frame through the tone table into out, flipped
// vertically: output row k (top row first, exactly width bytes) is frame row
// originY + height - 1 - k. Returns false and writes nothing when the window
// does not fit the frame or out holds fewer than width x height bytes.
bool CopyToneMappedWindow(std::span<const std::uint8_t, kFrameBytes> frame, const FrameWindow& window,
                          const ToneTable& tone, std::span<std::uint8_t> out);

}  // namespace kestrane::image
