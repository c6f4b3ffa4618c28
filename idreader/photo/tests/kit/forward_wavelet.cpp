/*
 * Turns the samples inside a mask into wavelet coefficients for the decoder's synthesis to undo.
 * ForwardSaDwt works on copies and, at each level, runs AnalyseLine over the rows and then the
 * columns, decimating each line's shape so that the next pass sees where the coefficients went.
 * AnalyseLine hands runs of two or more samples to ForwardLift53 and sorts the result into a low
 * and a high half.
 */
#include "forward_wavelet.h"

#include <array>
#include <memory>

#include "inverse_wavelet.h"
#include "shape_pyramid.h"
#include "wrapping_math.h"

namespace photo_kit {
namespace {

using card_photo::kPlaneColumns;
using card_photo::kPlaneRows;
using card_photo::ScaleSqrt2;
using card_photo::ShapePass;
using card_photo::SqrtTwoScale;

// One line of n entries: x the samples, shape the line's shape (0, 1 or a mark); y the coefficients.
void AnalyseLine(int n, const int32_t* x, const uint8_t* shape, int32_t* y) {
    const int half = n / 2;
    std::fill(y, y + n, 0);
    int start = 0;
    while (start < n) {
        if (shape[start] != 1) {
            ++start;
            continue;
        }
        int end = start + 1;
        while (end < n && shape[end] == 1) ++end;
        const int length = end - start;
        if (length == 1) {
            // The decimation moves a lone odd sample into the low half unless its partner holds a row
            // mark (column pass only); the decoder then makes it 0 whatever is coded here.
            const bool low = (start & 1) == 0 || shape[start - 1] == 0;
            y[low ? start >> 1 : half + (start >> 1)] = ScaleSqrt2(x[start], SqrtTwoScale::kTimes);
        } else {
            std::array<int32_t, kPlaneRows> line{};
            std::copy(x + start, x + end, line.begin() + start);
            ForwardLift53(line.data(), start, end);
            // The first slot in each half follows from the run's start. With n = 8 and a run at 3
            // to 6, positions 4 and 6 go to y[2] and y[3], positions 3 and 5 to y[5] and y[6].
            int low = (start + 1) >> 1;
            int high = half + (start >> 1);
            for (int p = start; p < end; ++p) {
                const bool odd = (p & 1) != 0;
                const int32_t v = length >= 3
                                      ? ScaleSqrt2(line[p], odd ? SqrtTwoScale::kOver : SqrtTwoScale::kTimes)
                                      : line[p];
                y[odd ? high++ : low++] = v;
            }
        }
        start = end;
    }
}

}  // namespace

void ForwardLift53(int32_t* line, int start, int end) {
    auto at = [&](int i) {
        // Mirrors about the end sample without repeating it: for a run at 3 to 6, position 2 reads
        // 4 and position 7 reads 5.
        if (i < start) return line[2 * start - i];
        if (i >= end) return line[2 * (end - 1) - i];
        return line[i];
    };
    // Odd positions go first because the even step below adds their updated values. Samples 10 and
    // 14 at positions 0 and 1 give high 14 - 10 = 4, then low 10 + ((4 + 4 + 2) >> 2) = 12.
    for (int p = start + 1 - (start & 1); p < end; p += 2) {
        line[p] = card_photo::WrapSub(line[p], card_photo::WrapAdd(at(p - 1), at(p + 1)) >> 1);
    }
    for (int p = start + (start & 1); p < end; p += 2) {
        line[p] = card_photo::WrapAdd(line[p],
                                      card_photo::WrapAdd(card_photo::WrapAdd(at(p - 1), at(p + 1)), 2) >> 2);
    }
}

card_photo::Plane<int32_t> ForwardSaDwt(const card_photo::Plane<int32_t>& samples,
                                        const card_photo::ShapePlane& mask) {
    auto plane = std::make_unique<card_photo::Plane<int32_t>>(samples);
    auto shape = std::make_unique<card_photo::ShapePlane>(mask);
    // These buffers serve rows and columns alike, so kPlaneRows must not be smaller than
    // kPlaneColumns.
    std::array<int32_t, kPlaneRows> in{};
    std::array<uint8_t, kPlaneRows> in_shape{};
    std::array<int32_t, kPlaneRows> out{};
    std::array<uint8_t, kPlaneRows> out_shape{};
    for (int level = 1; level <= card_photo::kShapeLevels; ++level) {
        // Each level after the first covers only the corner that is low in both directions.
        const int rows = kPlaneRows >> (level - 1);
        const int columns = kPlaneColumns >> (level - 1);
        for (int r = 0; r < rows; ++r) {
            // The analysis needs the shape as it was before this pass, so the decimated shape is
            // written back afterwards.
            AnalyseLine(columns, (*plane)[r].data(), (*shape)[r].data(), out.data());
            card_photo::DecimateShape1D(columns, (*shape)[r].data(), out_shape.data(), ShapePass::kRow);
            std::copy(out.begin(), out.begin() + columns, (*plane)[r].begin());
            std::copy(out_shape.begin(), out_shape.begin() + columns, (*shape)[r].begin());
        }
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                in[r] = (*plane)[r][c];
                in_shape[r] = (*shape)[r][c];
            }
            AnalyseLine(rows, in.data(), in_shape.data(), out.data());
            card_photo::DecimateShape1D(rows, in_shape.data(), out_shape.data(), ShapePass::kColumn);
            for (int r = 0; r < rows; ++r) {
                (*plane)[r][c] = out[r];
                (*shape)[r][c] = out_shape[r];
            }
        }
    }
    return *plane;
}

}  // namespace photo_kit
