#include "shape_pyramid.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace card_photo {
namespace {

__m128i Load16(const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// The first count (1 to 16) bytes of v.
void StoreFirst(uint8_t* to, __m128i v, int count) {
    if (count >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        return;
    }
    alignas(16) std::array<uint8_t, 16> bytes;
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes.data()), v);
    std::memcpy(to, bytes.data(), static_cast<std::size_t>(count));
}

// Sixteen places of a line at once: the even samples, the odd ones and the even ones after them
// (0 past the line's end) give the low and the high half. A lone sample at an odd place, whose
// even neighbours are 0 before it and not in the shape after it, moves into the low half.
struct HalfLanes {
    __m128i low;
    __m128i high;
};
HalfLanes DecimateLanes(__m128i even, __m128i odd, __m128i next_even, uint8_t mark) {
    const __m128i one = _mm_set1_epi8(1);
    const __m128i lone =
        _mm_andnot_si128(_mm_cmpeq_epi8(next_even, one),
                         _mm_and_si128(_mm_cmpeq_epi8(odd, one), _mm_cmpeq_epi8(even, _mm_setzero_si128())));
    const __m128i high = _mm_or_si128(_mm_and_si128(lone, _mm_set1_epi8(static_cast<char>(mark))),
                                      _mm_andnot_si128(lone, odd));
    return {_mm_or_si128(even, _mm_and_si128(lone, one)), high};
}

// The even and the odd bytes of 32 bytes from at.
HalfLanes Deinterleave(const uint8_t* at) {
    const __m128i first = Load16(at);
    const __m128i second = Load16(at + 16);
    const __m128i low_bytes = _mm_set1_epi16(0xFF);
    return {_mm_packus_epi16(_mm_and_si128(first, low_bytes), _mm_and_si128(second, low_bytes)),
            _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8))};
}

}  // namespace

void DecimateShapeRows(const ShapePlane& from, ShapePlane& to, int level) {
    const int rows = ShapeRegionRows(level);
    const int columns = ShapeRegionColumns(level);
    const int half = columns / 2;
    // The row, then zeros: 32 places past its end for the loads of the last pairs and their next.
    alignas(16) std::array<uint8_t, kPlaneColumns + 48> line{};
    alignas(16) std::array<uint8_t, kPlaneColumns / 2 + 16> low;
    alignas(16) std::array<uint8_t, kPlaneColumns / 2 + 16> high;
    for (int r = 0; r < rows; ++r) {
        std::memcpy(line.data(), from[r].data(), static_cast<std::size_t>(columns));
        for (int g = 0; 16 * g < half; ++g) {
            const HalfLanes pairs = Deinterleave(&line[32 * g]);
            const __m128i next_even = Deinterleave(&line[32 * g + 2]).low;
            const HalfLanes out = DecimateLanes(pairs.low, pairs.high, next_even, kMovedByRowPass);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&low[16 * g]), out.low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&high[16 * g]), out.high);
        }
        std::memcpy(to[r].data(), low.data(), static_cast<std::size_t>(half));
        std::memcpy(to[r].data() + half, high.data(), static_cast<std::size_t>(half));
    }
}

void DecimateShapeColumns(const ShapePlane& from, ShapePlane& to, int level) {
    const int rows = ShapeRegionRows(level);
    const int columns = ShapeRegionColumns(level);
    const int half = rows / 2;
    for (int j = 0; j < half; ++j) {
        for (int c = 0; c < columns; c += 16) {
            const __m128i next_even = 2 * j + 2 < rows ? Load16(&from[2 * j + 2][c]) : _mm_setzero_si128();
            const HalfLanes out = DecimateLanes(Load16(&from[2 * j][c]), Load16(&from[2 * j + 1][c]),
                                                next_even, kMovedByColumnPass);
            StoreFirst(&to[j][c], out.low, columns - c);
            StoreFirst(&to[half + j][c], out.high, columns - c);
        }
    }
}

void BuildShapePyramid(const ShapePlane& source, ShapePlane& destination, int levels) {
    auto rows_done = std::make_unique<ShapePlane>();
    destination = source;
    for (int level = 1; level <= levels; ++level) {
        DecimateShapeRows(destination, *rows_done, level);
        DecimateShapeColumns(*rows_done, destination, level);
    }
}

void DecimateShape1D(int n, const uint8_t* in, uint8_t* out, ShapePass pass) {
    const int half = n / 2;
    for (int k = 0; k < half; ++k) {
        out[k] = in[2 * k];
        out[half + k] = in[2 * k + 1];
    }
    const uint8_t mark = pass == ShapePass::kRow ? kMovedByRowPass : kMovedByColumnPass;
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
