#include "inverse_wavelet.h"

#include <algorithm>
#include <array>

#include "wrapping_math.h"

namespace card_photo {

int32_t ScaleSqrt2(int32_t x, SqrtTwoScale scale) {
    const int64_t product = WrapMul(x, scale == SqrtTwoScale::kTimes ? 1448 : 724);
    return static_cast<int32_t>(product >= 0 ? (product + 512) >> 10 : (product - 512) >> 10);
}

void InverseLift53(int32_t* line, int start, int end) {
    auto at = [&](int i) {
        if (i < start) return line[2 * start - i];
        if (i >= end) return line[2 * (end - 1) - i];
        return line[i];
    };
    for (int p = start + (start & 1); p < end; p += 2) {
        line[p] = WrapSub(line[p], WrapAdd(WrapAdd(at(p - 1), at(p + 1)), 2) >> 2);
    }
    for (int p = start + 1 - (start & 1); p < end; p += 2) {
        line[p] = WrapAdd(line[p], WrapAdd(at(p - 1), at(p + 1)) >> 1);
    }
}

void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start) {
    if (length == 1) {
        out[start] = ScaleSqrt2(coefficients[low], SqrtTwoScale::kOver);
        return;
    }
    const int end = start + length;
    for (int p = start; p < end; ++p) {
        const bool odd = (p & 1) != 0;
        const int32_t value = odd ? coefficients[high++] : coefficients[low++];
        out[p] = length >= 3 ? ScaleSqrt2(value, odd ? SqrtTwoScale::kTimes : SqrtTwoScale::kOver) : value;
    }
    InverseLift53(out, start, end);
}

void InverseSaDwtLine(ShapePass direction, int len, const int32_t* coefficients, const int32_t* shape,
                      int32_t* out, int32_t* out_shape) {
    const int half = len / 2;
    const int32_t moved = direction == ShapePass::kColumn ? kMovedByColumnPass : kMovedByRowPass;
    for (int k = 0; k < len; k += 2) {
        const int32_t high = shape[half + k / 2];
        if (high == moved) {
            out_shape[k] = 0;
            out_shape[k + 1] = 1;
        } else {
            out_shape[k] = shape[k / 2];
            out_shape[k + 1] = high;
        }
    }
    std::fill(out, out + len, 0);
    int start = 0;
    while (start < len) {
        if (out_shape[start] != 1) {
            ++start;
            continue;
        }
        int end = start + 1;
        while (end < len && out_shape[end] == 1) ++end;
        const int length = end - start;
        if (length == 1) {
            // The decomposition kept a lone sample in the low half, whatever its parity.
            InverseLift53Segment(1, coefficients, 0, start >> 1, out, start);
        } else {
            InverseLift53Segment(length, coefficients, half + (start >> 1), (start + 1) >> 1, out, start);
        }
        start = end;
    }
}

void InverseSaDwtLevel(ShapePlane& shape, Plane<int32_t>& plane, int level) {
    const int rows = kPlaneRows >> (level - 1);
    const int columns = kPlaneColumns >> (level - 1);
    std::array<int32_t, kPlaneRows> coefficients{};
    std::array<int32_t, kPlaneRows> shape_line{};
    std::array<int32_t, kPlaneRows> out{};
    std::array<int32_t, kPlaneRows> out_shape{};
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            coefficients[r] = plane[r][c];
            shape_line[r] = shape[r][c];
        }
        InverseSaDwtLine(ShapePass::kColumn, rows, coefficients.data(), shape_line.data(), out.data(),
                         out_shape.data());
        for (int r = 0; r < rows; ++r) {
            plane[r][c] = out[r];
            shape[r][c] = out_shape[r];
        }
    }
    for (int r = 0; r < rows; ++r) {
        InverseSaDwtLine(ShapePass::kRow, columns, plane[r].data(), shape[r].data(), out.data(),
                         out_shape.data());
        std::copy(out.begin(), out.begin() + columns, plane[r].begin());
        std::copy(out_shape.begin(), out_shape.begin() + columns, shape[r].begin());
    }
}

void PrepareReconstruction(PhotoWorkState& state) {
    for (auto& component : state.component_planes) {
        for (auto& row : component) row.fill(0);
    }
}

void ReconstructComponent(PhotoWorkState& state, int component) {
    // The reconstruction starts from the pyramid of the mask with every value of 1 or more taken as
    // 1; the shape stage writes only 0 and 1, so that is the shape pyramid itself.
    const ShapePlane& pyramid = state.shape_pyramid;
    Plane<int32_t>& plane = state.transform_plane;
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c)
            plane[r][c] = pyramid[r][c] >= 1 ? state.coefficients[r][c] : 0;
    }
    state.transform_shape = pyramid;
    for (int level = kShapeLevels; level >= 1; --level)
        InverseSaDwtLevel(state.transform_shape, plane, level);
    for (int r = 0; r < kPictureRows; ++r) {
        for (int c = 0; c < kPictureColumns; ++c) plane[r][c] = std::clamp(plane[r][c], 0, 255);
    }
    Plane<uint8_t>& samples = state.component_planes[component];
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c) {
            if (state.shape_mask[r][c] >= 1) samples[r][c] = static_cast<uint8_t>(plane[r][c]);
        }
    }
}

}  // namespace card_photo
