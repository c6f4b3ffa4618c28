#include "window_copy.h"

#include <immintrin.h>

#include <array>
#include <cstring>

#include "simd_path.h"

namespace kestrane::image {
namespace {

// Which of the tone steps a copy takes: each form gets a loop of its own,
// with no test of the settings per vector.
enum class ToneForm { kShift, kStretch, kStretchAndDips };

ToneForm FormOf(const ToneSteps& steps) {
    if (!steps.stretch) return ToneForm::kShift;
    return steps.dipCount == 0 ? ToneForm::kStretch : ToneForm::kStretchAndDips;
}

// The tone steps (see ToneSteps) of 16 pixels at a time, with SSE2.
class ToneSteps128 {
public:
    explicit ToneSteps128(const ToneSteps& steps)
        : dipCount_(steps.dipCount),
          addBy_(_mm_set1_epi8(static_cast<char>(steps.shift > 0 ? steps.shift : 0))),
          subBy_(_mm_set1_epi8(static_cast<char>(steps.shift < 0 ? -steps.shift : 0))),
          low_(_mm_set1_epi8(static_cast<char>(steps.low))),
          high_(_mm_set1_epi8(static_cast<char>(steps.high))),
          times_(_mm_set1_epi16(static_cast<short>(steps.times))),
          plus_(_mm_set1_epi16(static_cast<short>(steps.plus))) {
        for (int d = 0; d < dipCount_; ++d) dips_[d] = _mm_set1_epi8(static_cast<char>(steps.dips[d]));
    }

    template <ToneForm kForm>
    __m128i Map(__m128i v) const {
        const __m128i zero = _mm_setzero_si128();
        __m128i y;
        if (kForm != ToneForm::kShift) {
            const __m128i w = _mm_min_epu8(_mm_max_epu8(v, low_), high_);
            y = _mm_packus_epi16(Stretch(_mm_unpacklo_epi8(w, zero)), Stretch(_mm_unpackhi_epi8(w, zero)));
            if (kForm == ToneForm::kStretchAndDips) {
                for (int d = 0; d < dipCount_; ++d) y = _mm_add_epi8(y, _mm_cmpeq_epi8(w, dips_[d]));
            }
        } else {
            y = _mm_subs_epu8(_mm_adds_epu8(v, addBy_), subBy_);
        }
        y = _mm_min_epu8(y, _mm_set1_epi8(static_cast<char>(kToneCeiling)));
        return _mm_max_epu8(_mm_andnot_si128(_mm_cmpeq_epi8(v, zero), y), _mm_set1_epi8(kToneFloor));
    }

private:
    __m128i Stretch(__m128i u) const {
        const __m128i n = _mm_add_epi16(_mm_mullo_epi16(u, times_), plus_);
        return _mm_mulhi_epu16(n, _mm_set1_epi16(257));
    }

    // Copies of their own: the output bytes cannot alias them, so they stay
    // in registers.
    const int dipCount_;
    __m128i addBy_, subBy_, low_, high_, times_, plus_;
    __m128i dips_[kMaxToneDips];
};

// The same, 32 pixels at a time.
class ToneSteps256 {
public:
    __attribute__((target("avx2"))) explicit ToneSteps256(const ToneSteps& steps)
        : dipCount_(steps.dipCount),
          addBy_(_mm256_set1_epi8(static_cast<char>(steps.shift > 0 ? steps.shift : 0))),
          subBy_(_mm256_set1_epi8(static_cast<char>(steps.shift < 0 ? -steps.shift : 0))),
          low_(_mm256_set1_epi8(static_cast<char>(steps.low))),
          high_(_mm256_set1_epi8(static_cast<char>(steps.high))),
          times_(_mm256_set1_epi16(static_cast<short>(steps.times))),
          plus_(_mm256_set1_epi16(static_cast<short>(steps.plus))) {
        for (int d = 0; d < dipCount_; ++d) dips_[d] = _mm256_set1_epi8(static_cast<char>(steps.dips[d]));
    }

    template <ToneForm kForm>
    __attribute__((target("avx2"))) __m256i Map(__m256i v) const {
        const __m256i zero = _mm256_setzero_si256();
        __m256i y;
        if (kForm != ToneForm::kShift) {
            const __m256i w = _mm256_min_epu8(_mm256_max_epu8(v, low_), high_);
            // Unpacking and packing stay within each 128-bit half, so the
            // bytes come back in their places.
            y = _mm256_packus_epi16(Stretch(_mm256_unpacklo_epi8(w, zero)),
                                    Stretch(_mm256_unpackhi_epi8(w, zero)));
            if (kForm == ToneForm::kStretchAndDips) {
                for (int d = 0; d < dipCount_; ++d) y = _mm256_add_epi8(y, _mm256_cmpeq_epi8(w, dips_[d]));
            }
        } else {
            y = _mm256_subs_epu8(_mm256_adds_epu8(v, addBy_), subBy_);
        }
        y = _mm256_min_epu8(y, _mm256_set1_epi8(static_cast<char>(kToneCeiling)));
        return _mm256_max_epu8(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, zero), y),
                               _mm256_set1_epi8(kToneFloor));
    }

private:
    __attribute__((target("avx2"))) __m256i Stretch(__m256i u) const {
        const __m256i n = _mm256_add_epi16(_mm256_mullo_epi16(u, times_), plus_);
        return _mm256_mulhi_epu16(n, _mm256_set1_epi16(257));
    }

    // Copies of their own: the output bytes cannot alias them, so they stay
    // in registers.
    const int dipCount_;
    __m256i addBy_, subBy_, low_, high_, times_, plus_;
    __m256i dips_[kMaxToneDips];
};

// The first source row and the step between the rows that the output rows
// come from.
struct RowWalk {
    const std::uint8_t* first;
    std::ptrdiff_t step;
};

RowWalk WalkOf(std::span<const std::uint8_t, kFrameBytes> frame, const FrameWindow& window, WindowRows rows) {
    const std::uint8_t* const top = frame.data() + window.originY * kFrameWidth + window.originX;
    if (rows == WindowRows::kAsInFrame) return {top, kFrameWidth};
    return {top + (window.height - 1) * kFrameWidth, -kFrameWidth};
}

// The bytes from done to width of each row by table lookup, four at a time
// (each byte keeps its lane, whatever the byte order).
void LookUpRest(const std::array<std::uint8_t, 256>& map, const std::uint8_t* src, std::uint8_t* dst,
                std::size_t done, std::size_t width) {
    std::size_t j = done;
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

template <ToneForm kForm>
void CopyWithSse2(const ToneSteps& steps, const std::array<std::uint8_t, 256>& map, RowWalk walk,
                  std::size_t width, int height, std::uint8_t* dst) {
    const ToneSteps128 tone(steps);
    for (int k = 0; k < height; ++k, walk.first += walk.step, dst += width) {
        std::size_t j = 0;
        for (; j + 16 <= width; j += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(walk.first + j));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), tone.Map<kForm>(v));
        }
        LookUpRest(map, walk.first, dst, j, width);
    }
}

template <ToneForm kForm>
__attribute__((target("avx2"))) void CopyWithAvx2(const ToneSteps& steps,
                                                  const std::array<std::uint8_t, 256>& map, RowWalk walk,
                                                  std::size_t width, int height, std::uint8_t* dst) {
    const ToneSteps256 tone(steps);
    for (int k = 0; k < height; ++k, walk.first += walk.step, dst += width) {
        std::size_t j = 0;
        for (; j + 32 <= width; j += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(walk.first + j));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), tone.Map<kForm>(v));
        }
        LookUpRest(map, walk.first, dst, j, width);
    }
}

using WindowCopy = void (*)(const ToneSteps&, const std::array<std::uint8_t, 256>&, RowWalk, std::size_t, int,
                            std::uint8_t*);

WindowCopy CopyWith(ToneForm form, bool wide) {
    switch (form) {
        case ToneForm::kShift:
            return wide ? CopyWithAvx2<ToneForm::kShift> : CopyWithSse2<ToneForm::kShift>;
        case ToneForm::kStretch:
            return wide ? CopyWithAvx2<ToneForm::kStretch> : CopyWithSse2<ToneForm::kStretch>;
        case ToneForm::kStretchAndDips:
            break;
    }
    return wide ? CopyWithAvx2<ToneForm::kStretchAndDips> : CopyWithSse2<ToneForm::kStretchAndDips>;
}

}  // namespace

bool FitsFrame(const FrameWindow& window) {
    return window.originX >= 0 && window.originY >= 0 && window.width >= 0 && window.height >= 0 &&
           window.width <= kFrameWidth - window.originX && window.height <= kFrameHeight - window.originY;
}

bool CopyToneMappedWindow(std::span<const std::uint8_t, kFrameBytes> frame, const FrameWindow& window,
                          const ToneTable& tone, WindowRows rows, std::span<std::uint8_t> out) {
    if (!FitsFrame(window)) return false;
    const std::size_t width = static_cast<std::size_t>(window.width);
    if (out.size() < width * static_cast<std::size_t>(window.height)) return false;
    if (window.height == 0) return true;
    // A table of its own: the output bytes then cannot alias it, so its
    // address stays in a register.
    std::array<std::uint8_t, 256> map;
    for (int v = 0; v < 256; ++v) map[v] = tone[static_cast<std::uint8_t>(v)];
    const RowWalk walk = WalkOf(frame, window, rows);
    // Rows that lie end to end in the frame as in the output (a full-width
    // window in frame order) are copied as one long row.
    const bool endToEnd = walk.step == static_cast<std::ptrdiff_t>(width);
    const std::size_t rowBytes = endToEnd ? width * static_cast<std::size_t>(window.height) : width;
    const int rowCount = endToEnd ? 1 : window.height;
    if (!tone.Steps()) {
        for (int k = 0; k < rowCount; ++k)
            LookUpRest(map, walk.first + k * walk.step, out.data() + k * rowBytes, 0, rowBytes);
    } else {
        const ToneSteps& steps = *tone.Steps();
        CopyWith(FormOf(steps), ActiveSimdPath() == SimdPath::kAvx2)(steps, map, walk, rowBytes, rowCount,
                                                                     out.data());
    }
    return true;
}

}  // namespace kestrane::image
