#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "photo_state.h"

namespace card_photo {

// The planes in and out of a component's synthesis: the coefficients kept inside the shape pyramid,
// and the synthesised samples clamped to bytes and stored inside the shape mask. A place is inside
// where its shape value is 1 or more.

static_assert(kPlaneColumns % 16 == 0);

inline __m128i LoadRegister(const void* from) { return _mm_loadu_si128(static_cast<const __m128i*>(from)); }
inline void StoreRegister(void* to, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(to), value); }

inline __m128i NonZeroBytes(__m128i bytes) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_xor_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(zero, zero));
}

// All ones in the bytes of the sixteen shape values from shape on that are inside.
inline __m128i InsideBytes(const uint8_t* shape) { return NonZeroBytes(LoadRegister(shape)); }

// All ones in the 16-bit lanes of the eight shape values from shape on that are inside: each byte
// doubled into its lane.
inline __m128i InsideShorts(const uint8_t* shape) {
    const __m128i bytes = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(shape)));
    return NonZeroBytes(_mm_unpacklo_epi8(bytes, bytes));
}

// 16-bit samples saturate: a coefficient of 32767 or more in size already sends the synthesis to
// 32-bit samples, so the saturated value is never synthesised.
inline void KeepInShape(const ShapePlane& shape, const Plane<int32_t>& coefficients, Plane<int16_t>& out) {
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; c += 8) {
            const __m128i values =
                _mm_packs_epi32(LoadRegister(&coefficients[r][c]), LoadRegister(&coefficients[r][c + 4]));
            StoreRegister(&out[r][c], _mm_and_si128(values, InsideShorts(&shape[r][c])));
        }
    }
}
inline void KeepInShape(const ShapePlane& shape, const Plane<int32_t>& coefficients, Plane<int32_t>& out) {
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c) out[r][c] = shape[r][c] >= 1 ? coefficients[r][c] : 0;
    }
}

// Inside the picture a sample is clamped to 0 to 255; beyond it (where a mask could only reach by a
// fault) its low byte is stored, as everywhere the clamp leaves it alone.
template <typename T>
uint8_t SampleByte(T value, bool in_picture) {
    return static_cast<uint8_t>(in_picture ? std::clamp(value, T{0}, T{255}) : value);
}

// The clamp limits of each column, for the rows of the picture: none beyond its columns.
struct ColumnClamp {
    alignas(16) std::array<int16_t, kPlaneColumns> lowest;
    alignas(16) std::array<int16_t, kPlaneColumns> highest;
};
inline constexpr ColumnClamp kPictureRowClamp = [] {
    ColumnClamp clamp{};
    for (int c = 0; c < kPlaneColumns; ++c) {
        clamp.lowest[c] = c < kPictureColumns ? 0 : std::numeric_limits<int16_t>::min();
        clamp.highest[c] = c < kPictureColumns ? 255 : std::numeric_limits<int16_t>::max();
    }
    return clamp;
}();

// A whole picture's mask is its rectangle, which the 16-bit path stores without reading the mask:
// packing to bytes with unsigned saturation is the clamp.
inline constexpr std::array<uint8_t, kPlaneColumns> kPictureColumnMask = [] {
    std::array<uint8_t, kPlaneColumns> mask{};
    for (int c = 0; c < kPictureColumns; ++c) mask[c] = 0xFF;
    return mask;
}();

inline void StoreWholePicture(const Plane<int16_t>& plane, Plane<uint8_t>& samples) {
    for (int r = 0; r < kPictureRows; ++r) {
        for (int c = 0; c < kPlaneColumns; c += 16) {
            const __m128i bytes =
                _mm_packus_epi16(LoadRegister(&plane[r][c]), LoadRegister(&plane[r][c + 8]));
            const __m128i inside = LoadRegister(&kPictureColumnMask[c]);
            const __m128i kept = LoadRegister(&samples[r][c]);
            StoreRegister(&samples[r][c],
                          _mm_or_si128(_mm_and_si128(inside, bytes), _mm_andnot_si128(inside, kept)));
        }
    }
}

template <typename T>
void StoreInShape(const ShapePlane& shape, const Plane<T>& plane, Plane<uint8_t>& samples) {
    for (int r = 0; r < kPlaneRows; ++r) {
        if constexpr (std::is_same_v<T, int16_t>) {
            const __m128i low_byte = _mm_set1_epi16(0xFF);
            for (int c = 0; c < kPlaneColumns; c += 16) {
                __m128i first = LoadRegister(&plane[r][c]);
                __m128i second = LoadRegister(&plane[r][c + 8]);
                if (r < kPictureRows) {
                    first = _mm_min_epi16(_mm_max_epi16(first, LoadRegister(&kPictureRowClamp.lowest[c])),
                                          LoadRegister(&kPictureRowClamp.highest[c]));
                    second =
                        _mm_min_epi16(_mm_max_epi16(second, LoadRegister(&kPictureRowClamp.lowest[c + 8])),
                                      LoadRegister(&kPictureRowClamp.highest[c + 8]));
                }
                const __m128i bytes =
                    _mm_packus_epi16(_mm_and_si128(first, low_byte), _mm_and_si128(second, low_byte));
                const __m128i inside = InsideBytes(&shape[r][c]);
                const __m128i kept = LoadRegister(&samples[r][c]);
                StoreRegister(&samples[r][c],
                              _mm_or_si128(_mm_and_si128(inside, bytes), _mm_andnot_si128(inside, kept)));
            }
        } else {
            for (int c = 0; c < kPlaneColumns; ++c) {
                if (shape[r][c] >= 1)
                    samples[r][c] = SampleByte(plane[r][c], r < kPictureRows && c < kPictureColumns);
            }
        }
    }
}

}  // namespace card_photo
