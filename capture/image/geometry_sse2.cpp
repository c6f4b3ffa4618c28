// The whole-row blend with SSE2 alone: the fallback that every CPU runs.
#include <emmintrin.h>

#include "geometry_rows.h"

namespace kestrane::image::geometry_rows {
namespace {

// Within eight neighbouring columns the sensor column falls behind the output
// column by at most one, as the step is at least 944/1024: prove it for every
// row that is blended as a whole, so eight pixels are picked from two of three
// loads.
constexpr int kLanes = 8;
constexpr bool LagStaysBelowTwo() {
    for (int i = 1; i < kFrameHeight; ++i) {
        for (int j0 = 0; j0 < kFrameWidth; j0 += kLanes) {
            const std::uint32_t base = j0 * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i];
            for (int l = 0; l < kLanes; ++l) {
                const int behind = l - static_cast<int>(((base & 1023) + l * kGeometryStep[i]) >> 10);
                if (behind < 0 || behind > 1) return false;
            }
        }
    }
    return true;
}
static_assert(LagStaysBelowTwo());

// The same sum factored the other way: first V(x) = upper[x] wy + lower[x] gy
// for every sensor column (at most 255 x 8, 16 bits), then each pixel is
// (V(x) gx + V(x + 1) fx) >> 6, the same integer (at most 255 x 64).
}  // namespace

void BlendWholeRowSse2(std::uint8_t* buf, int i) {
    const std::uint8_t* const upper = buf + kGeometrySourceRow[i] * kSensorStride;
    const std::uint8_t* const lower = upper + kSensorStride;
    // Sensor columns 0..255 of both rows, 16 at a time: inside the buffer by
    // the check above. Eight zero entries on either side let the column
    // loads below start up to two before column 0 and end past column 255.
    constexpr int kPad = 8;
    alignas(16) std::uint16_t values[kPad + kFrameWidth + kPad];
    std::uint16_t* const v = values + kPad;
    _mm_store_si128(reinterpret_cast<__m128i*>(values), _mm_setzero_si128());
    _mm_store_si128(reinterpret_cast<__m128i*>(v + kFrameWidth), _mm_setzero_si128());
    const __m128i wy = _mm_set1_epi16(kGeometryWeight[i]);
    const __m128i zero = _mm_setzero_si128();
    // upper wy + lower (8 - wy) as 8 lower + wy (upper - lower), wrapping alike.
    for (int x = 0; x < kFrameWidth; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i pLow = _mm_unpacklo_epi8(p, zero);
        const __m128i rLow = _mm_unpacklo_epi8(r, zero);
        const __m128i pHigh = _mm_unpackhi_epi8(p, zero);
        const __m128i rHigh = _mm_unpackhi_epi8(r, zero);
        const __m128i low =
            _mm_add_epi16(_mm_slli_epi16(rLow, 3), _mm_mullo_epi16(_mm_sub_epi16(pLow, rLow), wy));
        const __m128i high =
            _mm_add_epi16(_mm_slli_epi16(rHigh, 3), _mm_mullo_epi16(_mm_sub_epi16(pHigh, rHigh), wy));
        _mm_store_si128(reinterpret_cast<__m128i*>(v + x), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(v + x + 8), high);
    }

    // Eight columns at a time, two such blocks a turn. With base the position
    // of a block's first column, column l is at (base & 1023) + l step past
    // the start of sensor column base >> 10, all within 16 bits; it lags
    // column l of a plain copy by 0 or 1.
    const int step = kGeometryStep[i];
    const __m128i offsets = _mm_setr_epi16(0, static_cast<short>(step), static_cast<short>(2 * step),
                                           static_cast<short>(3 * step), static_cast<short>(4 * step),
                                           static_cast<short>(5 * step), static_cast<short>(6 * step),
                                           static_cast<short>(7 * step));
    const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i seven = _mm_set1_epi16(7);
    const auto block = [&](std::uint32_t base) {
        const __m128i within = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(base & 1023)), offsets);
        const __m128i fx = _mm_and_si128(_mm_srli_epi16(within, 7), seven);
        // All ones where the column lags, from a lag of 0 or 1.
        const __m128i lags = _mm_sub_epi16(_mm_srli_epi16(within, 10), lanes);
        const std::uint16_t* const at = v + (base >> 10);
        const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i left = _mm_xor_si128(here, _mm_and_si128(_mm_xor_si128(here, back), lags));
        const __m128i right = _mm_xor_si128(ahead, _mm_and_si128(_mm_xor_si128(ahead, here), lags));
        // 8 left + fx (right - left) = left gx + right fx; the difference may
        // wrap, but the sum is within 0..255 x 64, so 16-bit arithmetic gives it.
        const __m128i sum =
            _mm_add_epi16(_mm_slli_epi16(left, 3), _mm_mullo_epi16(fx, _mm_sub_epi16(right, left)));
        return _mm_srli_epi16(sum, 6);
    };
    const std::uint32_t blockStep = kLanes * step;
    std::uint32_t base = kGeometryStart[i];
    std::uint8_t* const out = buf + i * kFrameWidth;
    for (int j = 0; j < kFrameWidth; j += 2 * kLanes, base += 2 * blockStep) {
        const __m128i pixels = _mm_packus_epi16(block(base), block(base + blockStep));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), pixels);
    }
}

}  // namespace kestrane::image::geometry_rows
