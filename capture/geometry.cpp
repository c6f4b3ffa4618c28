#include "geometry.h"

#include <algorithm>

#include "geometry_tables.h"

namespace kestrane::image {
namespace {

// The blend reads sensor rows r and r + 1 and columns x and x + 1: prove once,
// for every row, that this stays inside the buffer, so the loop needs no checks.
constexpr bool SourceStaysInsideBuffer() {
    for (int i = 1; i < kFrameHeight; ++i) {
        const std::uint32_t lastColumn =
            (kFrameWidth - 1) * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i];
        if ((lastColumn >> 10) + 1 >= kSensorStride) return false;
        if ((kGeometrySourceRow[i] + 1) * std::size_t{kSensorStride} + kSensorStride > kFrameBytes)
            return false;
        if (kGeometryWeight[i] < 1 || kGeometryWeight[i] > 8) return false;
    }
    return true;
}
static_assert(SourceStaysInsideBuffer());

}  // namespace

void CorrectGeometry(std::span<std::uint8_t, kFrameBytes> buffer) {
    std::uint8_t* const buf = buffer.data();
    for (int i = kFrameHeight - 1; i >= 1; --i) {
        const std::uint8_t* const upper = buf + kGeometrySourceRow[i] * kSensorStride;
        const std::uint8_t* const lower = upper + kSensorStride;
        const std::uint32_t wy = kGeometryWeight[i];
        const std::uint32_t gy = 8 - wy;
        const std::uint32_t step = kGeometryStep[i];
        std::uint32_t a = kGeometryStart[i];
        std::uint8_t* const out = buf + i * kFrameWidth;
        for (int j = 0; j < kFrameWidth; ++j, a += step) {
            const std::uint32_t x = a >> 10;
            const std::uint32_t fx = (a >> 7) & 7;
            const std::uint32_t gx = 8 - fx;
            // (P gx wy + Q fx wy + R gx gy + S fx gy) >> 6, factored; the sum
            // is at most 255 x 64, so nothing is lost.
            const std::uint32_t top = upper[x] * gx + upper[x + 1] * fx;
            const std::uint32_t bottom = lower[x] * gx + lower[x + 1] * fx;
            out[j] = static_cast<std::uint8_t>((top * wy + bottom * gy) >> 6);
        }
    }
}

void CopyRowTwoOverTopRows(std::span<std::uint8_t, kFrameBytes> frame) {
    const std::uint8_t* const rowTwo = frame.data() + 2 * kFrameWidth;
    std::copy_n(rowTwo, kFrameWidth, frame.data());
    std::copy_n(rowTwo, kFrameWidth, frame.data() + kFrameWidth);
}

}  // namespace kestrane::image
