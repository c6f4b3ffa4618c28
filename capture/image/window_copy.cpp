#include "window_copy.h"

#include <array>
#include <cstring>

#include <emmintrin.h>

namespace kestrane::image {
namespace {

// The shifted tone of 16 pixels at a time (see ToneTable::Shift); returns how
// many bytes it mapped, a multiple of 16.
std::size_t CopyShifted(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, int shift) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i by = _mm_set1_epi16(static_cast<short>(shift));
    const __m128i floor = _mm_set1_epi16(4);
    const __m128i ceiling = _mm_set1_epi16(251);
    const __m128i floorBytes = _mm_set1_epi8(4);
    std::size_t j = 0;
    for (; j + 16 <= count; j += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        const __m128i low =
            _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(_mm_unpacklo_epi8(bytes, zero), by), floor), ceiling);
        const __m128i high =
            _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(_mm_unpackhi_epi8(bytes, zero), by), floor), ceiling);
        const __m128i isZero = _mm_cmpeq_epi8(bytes, zero);
        const __m128i mapped = _mm_or_si128(_mm_andnot_si128(isZero, _mm_packus_epi16(low, high)),
                                            _mm_and_si128(isZero, floorBytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), mapped);
    }
    return j;
}

}  // namespace

bool FitsFrame(const FrameWindow& window) {
    return window.originX >= 0 && window.originY >= 0 && window.width >= 0 && window.height >= 0 &&
           window.width <= kFrameWidth - window.originX && window.height <= kFrameHeight - window.originY;
}

bool CopyToneMappedWindow(std::span<const std::uint8_t, kFrameBytes> frame, const FrameWindow& window,
                          const ToneTable& tone, std::span<std::uint8_t> out) {
    if (!FitsFrame(window)) return false;
    const std::size_t width = static_cast<std::size_t>(window.width);
    if (out.size() < width * static_cast<std::size_t>(window.height)) return false;
    // A table of its own: the output bytes then cannot alias it, so its
    // address stays in a register, and four pixels go in one load and store
    // (each byte keeps its lane, whatever the byte order).
    std::array<std::uint8_t, 256> map;
    for (int v = 0; v < 256; ++v) map[v] = tone[static_cast<std::uint8_t>(v)];
    const std::optional<int> shift = tone.Shift();
    std::uint8_t* dst = out.data();
    for (int k = 0; k < window.height; ++k, dst += width) {
        const std::uint8_t* src =
            frame.data() + (window.originY + window.height - 1 - k) * kFrameWidth + window.originX;
        std::size_t j = shift ? CopyShifted(src, dst, width, *shift) : 0;
        for (; j + 4 <= width; j += 4) {
            std::uint32_t four;
            std::memcpy(&four, src + j, sizeof four);
            const std::uint32_t mapped =
                std::uint32_t{map[four & 0xFF]} | std::uint32_t{map[(four >> 8) & 0xFF]} << 8 |
                std::uint32_t{map[(four >> 16) & 0xFF]} << 16 | std::uint32_t{map[four >> 24]} << 24;
            std::memcpy(dst + j, &mapped, sizeof mapped);
        }
        for (; j < width; ++j) dst[j] = map[src[j]];
    }
    return true;
}

}  // namespace kestrane::image
