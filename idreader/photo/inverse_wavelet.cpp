#include "inverse_wavelet.h"

#include <algorithm>
#include <array>

#include "wrapping_math.h"

namespace card_photo {

int32_t ScaleSqrt2(int32_t x, SqrtTwoScale scale) {
    const int64_t product = WrapMul(x, scale == SqrtTwoScale::kTimes ? 1448 : 724);
    return static_cast<int32_t>(product >= 0 ? (product + 512) >> 10 : (product - 512) >> 10);
}

namespace {

// The two lifting steps: the low samples from the high ones around them, then the high samples from
// the low ones just rebuilt.
int32_t LowStep(int32_t x, int32_t before, int32_t after) {
    return WrapSub(x, WrapAdd(WrapAdd(before, after), 2) >> 2);
}
int32_t HighStep(int32_t x, int32_t before, int32_t after) { return WrapAdd(x, WrapAdd(before, after) >> 1); }

// One step at positions first, first + 2, ... below end. Only the first and the last position can
// reach past the run, where the line is mirrored about its end samples.
template <typename Step>
void LiftPositions(int32_t* line, int start, int end, int first, Step step) {
    auto at = [&](int i) {
        if (i < start) return line[2 * start - i];
        if (i >= end) return line[2 * (end - 1) - i];
        return line[i];
    };
    int p = first;
    if (p < end && p == start) {
        line[p] = step(line[p], at(p - 1), at(p + 1));
        p += 2;
    }
    for (; p + 1 < end; p += 2) line[p] = step(line[p], line[p - 1], line[p + 1]);
    if (p < end) line[p] = step(line[p], at(p - 1), at(p + 1));
}

// Scaled coefficients into every second position from first on, below end.
void ScaleInto(const int32_t* coefficients, int32_t* out, int first, int end, SqrtTwoScale scale) {
    for (int p = first; p < end; p += 2) out[p] = ScaleSqrt2(*coefficients++, scale);
}

void CopyInto(const int32_t* coefficients, int32_t* out, int first, int end) {
    for (int p = first; p < end; p += 2) out[p] = *coefficients++;
}

}  // namespace

void InverseLift53(int32_t* line, int start, int end) {
    const int first_even = start + (start & 1);
    const int first_odd = start + 1 - (start & 1);
    LiftPositions(line, start, end, first_even, LowStep);
    LiftPositions(line, start, end, first_odd, HighStep);
}

void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start) {
    if (length == 1) {
        out[start] = ScaleSqrt2(coefficients[low], SqrtTwoScale::kOver);
        return;
    }
    const int end = start + length;
    const int first_even = start + (start & 1);
    const int first_odd = start + 1 - (start & 1);
    if (length >= 3) {
        ScaleInto(coefficients + low, out, first_even, end, SqrtTwoScale::kOver);
        ScaleInto(coefficients + high, out, first_odd, end, SqrtTwoScale::kTimes);
    } else {
        CopyInto(coefficients + low, out, first_even, end);
        CopyInto(coefficients + high, out, first_odd, end);
    }
    InverseLift53(out, start, end);
}

void InverseSaDwtLine(ShapePass direction, int len, const int32_t* coefficients, const int32_t* shape,
                      int32_t* out, int32_t* out_shape) {
    const int half = len / 2;
    const int32_t moved = direction == ShapePass::kColumn ? kMovedByColumnPass : kMovedByRowPass;
    for (int k = 0; k < half; ++k) {
        const int32_t high = shape[half + k];
        const bool lone_sample_moved = high == moved;
        out_shape[2 * k] = lone_sample_moved ? 0 : shape[k];
        out_shape[2 * k + 1] = lone_sample_moved ? 1 : high;
    }
    int start = 0;
    while (start < len) {
        if (out_shape[start] != 1) {
            out[start] = 0;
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
            // A store on every place, so that the loop runs over whole vectors.
            samples[r][c] = state.shape_mask[r][c] >= 1 ? static_cast<uint8_t>(plane[r][c]) : samples[r][c];
        }
    }
}

}  // namespace card_photo
