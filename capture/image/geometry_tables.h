#pragma once

#include <array>
#include <cstdint>

#include "image_frame.h"

namespace kestrane::image {

// Per output row of the corrected frame: which two sensor rows it blends and
// how, and where its columns sample the sensor row. The sensor's optics stretch
// the image vertically more towards the bottom and narrow the top rows, so each
// row has its own source position and horizontal step.
//
// Every value is the floor of a double expression of the row number; they are
// all non-negative, so truncation is the floor. The tables are built at compile
// time and end up as constant data.
struct GeometryTables {
    std::array<std::uint8_t, kFrameHeight> sourceRow{};  // upper sensor row, 0..235
    std::array<std::uint8_t, kFrameHeight> weight{};     // upper row's weight in eighths, 1..8
    std::array<std::uint16_t, kFrameHeight> step{};      // sensor step per column, 1/1024 pixel
    std::array<std::uint16_t, kFrameHeight> start{};     // sensor position of column 0, 1/1024 pixel
};

constexpr GeometryTables MakeGeometryTables() {
    GeometryTables t;
    for (int i = 0; i < kFrameHeight; ++i) {
        const double row = i;
        const int eighths = static_cast<int>(4.9333 * row + 0.00086 * row * row);
        t.sourceRow[i] = static_cast<std::uint8_t>(eighths / 8);
        t.weight[i] = static_cast<std::uint8_t>(8 - eighths % 8);
        t.step[i] = static_cast<std::uint16_t>(944.335 + 0.2218 * row);
        t.start[i] = static_cast<std::uint16_t>(10834.322 - 30.1632 * row);
    }
    return t;
}

inline constexpr GeometryTables kGeometry = MakeGeometryTables();
inline constexpr const auto& kGeometrySourceRow = kGeometry.sourceRow;
inline constexpr const auto& kGeometryWeight = kGeometry.weight;
inline constexpr const auto& kGeometryStep = kGeometry.step;
inline constexpr const auto& kGeometryStart = kGeometry.start;

}  // namespace kestrane::image
