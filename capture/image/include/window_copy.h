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
[[nodiscard]] bool FitsFrame(const FrameWindow& window);

// Which frame row each output row of a window copy comes from.
enum class WindowRows {
    // Output row k (the top row of the image first) is frame row
    // originY + height - 1 - k: the window flipped, as raw images are.
    kFlipped,
    // Output row k is frame row originY + k: the rows of a BMP image, whose
    // bottom row comes first, written straight from the frame.
    kAsInFrame,
};

// Copies the window out of the frame through the tone table into out, each
// output row exactly width bytes. Returns false and writes nothing when the
// window does not fit the frame or out holds fewer than width x height bytes.
[[nodiscard]] bool CopyToneMappedWindow(std::span<const std::uint8_t, kFrameBytes> frame,
                                        const FrameWindow& window, const ToneTable& tone, WindowRows rows,
                                        std::span<std::uint8_t> out);

}  // namespace kestrane::image
