/*
 * Turns rows into columns for a small square tile by interleaving registers in rounds, each round
 * doubling how many rows' samples of one column lie side by side. The overload follows from the
 * sample type, and kTileSize gives the matching side, 8 or 4. Strides count samples, not bytes,
 * and no alignment is needed.
 */
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace card_photo {

// Square tiles of 16-byte rows transposed in SSE2 registers: 8 x 8 samples of 16 bits, 4 x 4 of 32.
inline void TransposeTile(const int16_t* from, std::ptrdiff_t from_stride, int16_t* to,
                          std::ptrdiff_t to_stride) {
    // The whole tile is loaded before the first store, so from and to may be the same tile.
    __m128i r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * from_stride));
    __m128i pairs[8];
    for (int i = 0; i < 4; ++i) {
        pairs[2 * i] = _mm_unpacklo_epi16(r[2 * i], r[2 * i + 1]);
        pairs[2 * i + 1] = _mm_unpackhi_epi16(r[2 * i], r[2 * i + 1]);
    }
    __m128i quads[8];
    for (int i = 0; i < 2; ++i) {
        for (int half = 0; half < 2; ++half) {
            const __m128i a = pairs[4 * i + half];
            const __m128i b = pairs[4 * i + 2 + half];
            // quads[4 * i + k] holds columns 2k and 2k + 1 of rows 4i to 4i + 3; quads[1], for
            // instance, has columns 2 and 3 of rows 0 to 3.
            quads[4 * i + 2 * half] = _mm_unpacklo_epi32(a, b);
            quads[4 * i + 2 * half + 1] = _mm_unpackhi_epi32(a, b);
        }
    }
    // Joining the upper and lower four rows completes two columns: c = 1 writes output rows 2 and
    // 3.
    for (int c = 0; c < 4; ++c) {
        __m128i* column = reinterpret_cast<__m128i*>(to + 2 * c * to_stride);
        _mm_storeu_si128(column, _mm_unpacklo_epi64(quads[c], quads[4 + c]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (2 * c + 1) * to_stride),
                         _mm_unpackhi_epi64(quads[c], quads[4 + c]));
    }
}

inline void TransposeTile(const int32_t* from, std::ptrdiff_t from_stride, int32_t* to,
                          std::ptrdiff_t to_stride) {
    __m128i r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * from_stride));
    // Four rows need one round fewer: a and c hold columns 0 and 1, b and d columns 2 and 3.
    const __m128i a = _mm_unpacklo_epi32(r[0], r[1]);
    const __m128i b = _mm_unpackhi_epi32(r[0], r[1]);
    const __m128i c = _mm_unpacklo_epi32(r[2], r[3]);
    const __m128i d = _mm_unpackhi_epi32(r[2], r[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi64(a, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + to_stride), _mm_unpackhi_epi64(a, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * to_stride), _mm_unpacklo_epi64(b, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * to_stride), _mm_unpackhi_epi64(b, d));
}

// The samples a tile row holds.
template <typename T>
inline constexpr int kTileSize = static_cast<int>(16 / sizeof(T));

}  // namespace card_photo
