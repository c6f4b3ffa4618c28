#include "geometry.h"

#include <algorithm>

#include "geometry_rows.h"
#include "simd_path.h"

namespace kestrane::image {
namespace {

using geometry_rows::kFirstWholeRow;
using geometry_rows::LastColumn;

// Prove once, for every row, that the blend stays inside the buffer, so the
// loops need no checks.
constexpr bool SourceStaysInsideBuffer() {
    for (int i = 1; i < kFrameHeight; ++i) {
        if (LastColumn(i) + 1 >= kSensorStride) return false;
        if ((kGeometrySourceRow[i] + 1) * std::size_t{kSensorStride} + kSensorStride > kFrameBytes)
            return false;
        if (kGeometryWeight[i] < 1 || kGeometryWeight[i] > 8) return false;
    }
    return true;
}
static_assert(SourceStaysInsideBuffer());

// The blend of output pixel (i, j) in the order written: reads the buffer as
// it stands at that moment.
void BlendPixelByPixel(std::uint8_t* buf, int i) {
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

using WholeRowBlend = void (*)(std::uint8_t*, int);

WholeRowBlend WholeRowBlendOf(SimdPath path) {
    switch (path) {
        case SimdPath::kAvx2:
            return geometry_rows::BlendWholeRowAvx2;
        case SimdPath::kSsse3:
            return geometry_rows::BlendWholeRowSsse3;
        case SimdPath::kSse2:
            break;
    }
    return geometry_rows::BlendWholeRowSse2;
}

}  // namespace

void CorrectGeometry(std::span<std::uint8_t, kFrameBytes> buffer) {
    std::uint8_t* const buf = buffer.data();
    const WholeRowBlend blend = WholeRowBlendOf(ActiveSimdPath());
    for (int i = kFrameHeight - 1; i >= kFirstWholeRow; --i) blend(buf, i);
    for (int i = kFirstWholeRow - 1; i >= 1; --i) BlendPixelByPixel(buf, i);
}

void CopyRowTwoOverTopRows(std::span<std::uint8_t, kFrameBytes> frame) {
    const std::uint8_t* const rowTwo = frame.data() + 2 * kFrameWidth;
    std::copy_n(rowTwo, kFrameWidth, frame.data());
    std::copy_n(rowTwo, kFrameWidth, frame.data() + kFrameWidth);
}

}  // namespace kestrane::image
