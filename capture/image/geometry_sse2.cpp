// The whole-row blend with SSE2 alone: the fallback that every CPU runs.
#include <emmintrin.h>

#include <cstddef>

#include "geometry_rows.h"

namespace kestrane::image::geometry_rows {
namespace {

constexpr int kLanes = 8;
constexpr int kRowBlocks = kFrameWidth / kLanes;  // 32

constexpr std::uint32_t Position(int i, int j) {
    return j * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i];
}

// Per row, for each block of eight output pixels: the sensor column c of its
// first pixel and, per pixel l, the weights in eighths of the columns
// c + l - 1 (back) and c + l + 1 (ahead) beside c + l (here). The step is at
// least 944/1024, so within eight columns the sample falls behind the plain
// copy's column c + l by at most one: a pixel e eighths past column
// c + l - 1 (e in 0..15) blends back and here with 8 - e and e below 8, here
// and ahead with 16 - e and e - 8 from 8 on.
struct SampleRow {
    std::uint8_t firstColumn[kRowBlocks]{};
    alignas(16) std::uint16_t backWeight[kRowBlocks][kLanes]{};
    alignas(16) std::uint16_t aheadWeight[kRowBlocks][kLanes]{};
};

struct SampleRows {
    SampleRow row[kFrameHeight];
};

constexpr SampleRows MakeSampleRows() {
    SampleRows rows{};
    for (int i = kFirstWholeRow; i < kFrameHeight; ++i) {
        SampleRow& row = rows.row[i];
        for (int b = 0; b < kRowBlocks; ++b) {
            const int first = static_cast<int>(Position(i, b * kLanes) >> 10);
            // The loads of a block's columns stay within the padded values.
            if (first >= kFrameWidth) throw "a block starts past the blended columns";
            row.firstColumn[b] = static_cast<std::uint8_t>(first);
            for (int l = 0; l < kLanes; ++l) {
                const int e = static_cast<int>(Position(i, b * kLanes + l) >> 7) - 8 * (first + l - 1);
                if (e < 0 || e > 15) throw "a pixel falls behind its column by more than one";
                // The columns a pixel weighs are among those blended below.
                if ((e < 8 && first + l - 1 < 0) || (e > 8 && first + l + 1 >= kFrameWidth))
                    throw "a pixel weighs a column outside the blended ones";
                row.backWeight[b][l] = static_cast<std::uint16_t>(e < 8 ? 8 - e : 0);
                row.aheadWeight[b][l] = static_cast<std::uint16_t>(e > 8 ? e - 8 : 0);
            }
        }
    }
    return rows;
}

constexpr SampleRows kSampleRows = MakeSampleRows();

const __m128i* At(const void* bytes) { return static_cast<const __m128i*>(bytes); }

}  // namespace

void BlendWholeRowSse2(std::uint8_t* buf, int i) {
    PrefetchRowAfterNext(kSampleRows.row, i);
    const std::uint8_t* const upper = buf + kGeometrySourceRow[i] * kSensorStride;
    const std::uint8_t* const lower = upper + kSensorStride;
    // First V(x) = upper[x] wy + lower[x] gy (at most 255 x 8) for sensor
    // columns 0..255, 16 at a time: inside the buffer by the checks of the
    // correction. Eight zero entries on either side let the loads below start
    // one before column 0 and end past column 255.
    constexpr int kPad = 8;
    alignas(16) std::uint16_t values[kPad + kFrameWidth + kPad];
    std::uint16_t* const v = values + kPad;
    _mm_store_si128(reinterpret_cast<__m128i*>(values), _mm_setzero_si128());
    _mm_store_si128(reinterpret_cast<__m128i*>(v + kFrameWidth), _mm_setzero_si128());
    const __m128i wy = _mm_set1_epi16(kGeometryWeight[i]);
    const __m128i gy = _mm_set1_epi16(static_cast<short>(8 - kGeometryWeight[i]));
    const __m128i zero = _mm_setzero_si128();
    const auto weigh = [&](__m128i p, __m128i r) {
        return _mm_add_epi16(_mm_mullo_epi16(p, wy), _mm_mullo_epi16(r, gy));
    };
    for (int x = 0; x < kFrameWidth; x += 16) {
        const __m128i p = _mm_loadu_si128(At(upper + x));
        const __m128i r = _mm_loadu_si128(At(lower + x));
        _mm_store_si128(reinterpret_cast<__m128i*>(v + x),
                        weigh(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(r, zero)));
        _mm_store_si128(reinterpret_cast<__m128i*>(v + x + 8),
                        weigh(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(r, zero)));
    }

    // Then each pixel from the three columns about it: 8 here + wb (back -
    // here) + wa (ahead - here) is the blend of the two it lies between (at
    // most 255 x 64; the differences may wrap, the sum does not).
    const SampleRow& row = kSampleRows.row[i];
    const auto block = [&](int b) {
        const std::uint16_t* const at = v + row.firstColumn[b];
        const __m128i back = _mm_loadu_si128(At(at - 1));
        const __m128i here = _mm_loadu_si128(At(at));
        const __m128i ahead = _mm_loadu_si128(At(at + 1));
        const __m128i towardsBack =
            _mm_mullo_epi16(_mm_load_si128(At(row.backWeight[b])), _mm_sub_epi16(back, here));
        const __m128i towardsAhead =
            _mm_mullo_epi16(_mm_load_si128(At(row.aheadWeight[b])), _mm_sub_epi16(ahead, here));
        const __m128i sum = _mm_add_epi16(_mm_slli_epi16(here, 3), _mm_add_epi16(towardsBack, towardsAhead));
        return _mm_srli_epi16(sum, 6);
    };
    std::uint8_t* const out = buf + i * kFrameWidth;
    for (int b = 0; b < kRowBlocks; b += 2) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b * kLanes),
                         _mm_packus_epi16(block(b), block(b + 1)));
    }
}

}  // namespace kestrane::image::geometry_rows
