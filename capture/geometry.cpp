#include "geometry.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "geometry_tables.h"

namespace kestrane::image {
namespace {

// The blend reads sensor rows r and r + 1 and columns x and x + 1: prove once,
// for every row, that this stays inside the buffer, so the loop needs no checks.
constexpr std::uint32_t LastColumn(int i) {
    return ((kFrameWidth - 1) * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i]) >> 10;
}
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

// A row may be blended as a whole (both sensor rows first, then the columns)
// only when every sensor byte its pixels use lies below its own output row:
// then neither the rows written before it nor its own earlier columns have
// touched them. The rows above the unbroken run of such rows at the bottom keep
// the pixel-by-pixel order.
constexpr std::size_t LastSourceByte(int i) {
    return (kGeometrySourceRow[i] + 1) * std::size_t{kSensorStride} + LastColumn(i) + 1;
}
constexpr int FirstWholeRow() {
    int first = kFrameHeight;
    while (first > 1 && LastSourceByte(first - 1) < std::size_t(first - 1) * kFrameWidth) --first;
    return first;
}
constexpr int kFirstWholeRow = FirstWholeRow();
static_assert(kFirstWholeRow <= 3, "only rows 1 and 2 read bytes the correction has replaced");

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

// The same sum factored the other way: first V(x) = upper[x] wy + lower[x] gy
// for every sensor column (at most 255 x 8, 16 bits), then each pixel is
// (V(x) gx + V(x + 1) fx) >> 6, the same integer.
void BlendWholeRow(std::uint8_t* buf, int i) {
    const std::uint8_t* const upper = buf + kGeometrySourceRow[i] * kSensorStride;
    const std::uint8_t* const lower = upper + kSensorStride;
    // Sensor columns 0..255 of both rows, 16 at a time: inside the buffer by
    // the check above; only columns 0..255 are ever used.
    alignas(16) std::uint16_t v[kFrameWidth];
    const __m128i wy = _mm_set1_epi16(kGeometryWeight[i]);
    const __m128i gy = _mm_set1_epi16(static_cast<short>(8 - kGeometryWeight[i]));
    const __m128i zero = _mm_setzero_si128();
    for (int x = 0; x < kFrameWidth; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), wy),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(r, zero), gy));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), wy),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(r, zero), gy));
        _mm_store_si128(reinterpret_cast<__m128i*>(v + x), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(v + x + 8), high);
    }

    // Four columns at a time: each lane takes the pair V(x), V(x + 1) as one
    // 32-bit word and multiplies it with the pair gx, fx.
    const std::uint32_t step = kGeometryStep[i];
    const __m128i step4 = _mm_set1_epi32(static_cast<int>(4 * step));
    const __m128i seven = _mm_set1_epi32(7);
    const __m128i eight = _mm_set1_epi32(8);
    __m128i a = _mm_add_epi32(
        _mm_set1_epi32(kGeometryStart[i]),
        _mm_setr_epi32(0, static_cast<int>(step), static_cast<int>(2 * step), static_cast<int>(3 * step)));
    std::uint32_t a0 = kGeometryStart[i];
    std::uint8_t* const out = buf + i * kFrameWidth;
    for (int j = 0; j < kFrameWidth; j += 8) {
        __m128i sums[2];
        for (__m128i& sum : sums) {
            std::uint32_t pairs[4];
            for (std::uint32_t& pair : pairs) {
                std::memcpy(&pair, v + (a0 >> 10), sizeof pair);
                a0 += step;
            }
            const __m128i fx = _mm_and_si128(_mm_srli_epi32(a, 7), seven);
            const __m128i weights = _mm_or_si128(_mm_sub_epi32(eight, fx), _mm_slli_epi32(fx, 16));
            const __m128i values = _mm_setr_epi32(static_cast<int>(pairs[0]), static_cast<int>(pairs[1]),
                                                  static_cast<int>(pairs[2]), static_cast<int>(pairs[3]));
            sum = _mm_srli_epi32(_mm_madd_epi16(values, weights), 6);
            a = _mm_add_epi32(a, step4);
        }
        const __m128i words = _mm_packs_epi32(sums[0], sums[1]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(words, words));
    }
}

}  // namespace

void CorrectGeometry(std::span<std::uint8_t, kFrameBytes> buffer) {
    std::uint8_t* const buf = buffer.data();
    for (int i = kFrameHeight - 1; i >= kFirstWholeRow; --i) BlendWholeRow(buf, i);
    for (int i = kFirstWholeRow - 1; i >= 1; --i) BlendPixelByPixel(buf, i);
}

void CopyRowTwoOverTopRows(std::span<std::uint8_t, kFrameBytes> frame) {
    const std::uint8_t* const rowTwo = frame.data() + 2 * kFrameWidth;
    std::copy_n(rowTwo, kFrameWidth, frame.data());
    std::copy_n(rowTwo, kFrameWidth, frame.data() + kFrameWidth);
}

}  // namespace kestrane::image
