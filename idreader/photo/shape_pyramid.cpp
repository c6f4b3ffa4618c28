#include "shape_pyramid.h"

#include <algorithm>
#include <array>

namespace card_photo {

void BuildShapePyramid(const ShapePlane& source, ShapePlane& destination, int levels) {
    destination = source;
    for (int level = 1; level <= levels; ++level) {
        DecimateShape2D(destination, level);
    }
}

void DecimateShape2D(ShapePlane& plane, int level) {
    const int rows = kPlaneRows >> (level - 1);
    const int columns = kPlaneColumns >> (level - 1);
    std::array<int32_t, kPlaneRows> in{};
    std::array<int32_t, kPlaneRows> out{};
    for (int r = 0; r < rows; ++r) {
        DecimateShape1D(columns, plane[r].data(), out.data(), ShapePass::kRow);
        std::copy(out.begin(), out.begin() + columns, plane[r].begin());
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) in[r] = plane[r][c];
        DecimateShape1D(rows, in.data(), out.data(), ShapePass::kColumn);
        for (int r = 0; r < rows; ++r) plane[r][c] = out[r];
    }
}

void DecimateShape1D(int n, const int32_t* in, int32_t* out, ShapePass pass) {
    const int half = n / 2;
    for (int k = 0; k < half; ++k) {
        out[k] = in[2 * k];
        out[half + k] = in[2 * k + 1];
    }
    const int32_t mark = pass == ShapePass::kRow ? kMovedByRowPass : kMovedByColumnPass;
    int s = 0;
    while (s < n) {
        if (in[s] != 1) {
            ++s;
            continue;
        }
        int end = s + 1;
        while (end < n && in[end] == 1) ++end;
        if (end - s == 1) {
            const int j = s / 2;
            if (out[j] == 0) {
                out[j] = 1;
                out[half + j] = mark;
            }
        }
        s = end;
    }
}

}  // namespace card_photo
