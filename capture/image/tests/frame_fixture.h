#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "image_frame.h"

namespace kestrane::image::testing {

using Frame = std::array<std::uint8_t, kFrameBytes>;

// Frames are too large for a test's stack frame under every runtime.
inline std::unique_ptr<Frame> MakeFrame(std::uint8_t fill) {
    auto frame = std::make_unique<Frame>();
    frame->fill(fill);
    return frame;
}

// A raw scanner buffer whose byte at sensor row r, column x is value(r, x).
inline std::unique_ptr<Frame> MakeSensorBuffer(const std::function<std::uint8_t(int r, int x)>& value) {
    auto frame = std::make_unique<Frame>();
    for (std::size_t i = 0; i < kFrameBytes; ++i) {
        (*frame)[i] = value(static_cast<int>(i / kSensorStride), static_cast<int>(i % kSensorStride));
    }
    return frame;
}

inline std::uint8_t& Pixel(Frame& frame, int row, int column) { return frame[row * kFrameWidth + column]; }

}  // namespace kestrane::image::testing
