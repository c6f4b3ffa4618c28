#include "finger_presence.h"

#include <emmintrin.h>

namespace kestrane::image {
namespace {

constexpr std::uint8_t kDarkBelow = 100;
constexpr std::uint8_t kBlackBelow = 2;
constexpr int kDarkLimit = kFrameHeight / 100;  // 3
constexpr int kBlackLimit = kFrameHeight / 2;   // 180

constexpr int kBlock = 16;
static_assert(kFrameWidth % kBlock == 0);

__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Nonzero when some of the 16 bytes is below limit.
int AnyBelow(__m128i bytes, std::uint8_t limit) {
    const __m128i highest = _mm_set1_epi8(static_cast<char>(limit - 1));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, highest), highest));
}

// The least byte of each column position mod 16 over a whole row.
__m128i RowLeast(const std::uint8_t* row) {
    __m128i least = Load(row);
    for (int k = kBlock; k < kFrameWidth; k += kBlock) least = _mm_min_epu8(least, Load(row + k));
    return least;
}

enum class Scan { kGoOn, kNextRow, kFinger };

// Both tests, in their order, for columns k .. k + 15 of one row pair.
Scan ScanBlock(const std::uint8_t* upperRow, const std::uint8_t* lowerRow, int k, int& count) {
    for (const int end = k + kBlock; k < end; ++k) {
        if (upperRow[k] < kDarkBelow) {
            if (count > kDarkLimit) return Scan::kFinger;
            ++count;
        }
        if (lowerRow[k] < kBlackBelow) {
            if (count > kBlackLimit) return Scan::kFinger;
            ++count;
            return Scan::kNextRow;
        }
    }
    return Scan::kGoOn;
}

}  // namespace

bool IsFingerPresent(std::span<const std::uint8_t, kFrameBytes> frame) {
    int count = 0;
    for (int j = kFrameHeight / 2; j < kFrameHeight; ++j) {
        const std::uint8_t* const upperRow = frame.data() + (kFrameHeight - 1 - j) * kFrameWidth;
        const std::uint8_t* const lowerRow = frame.data() + j * kFrameWidth;
        // A row pair with neither a dark nor a near-black byte leaves the
        // counter alone; most rows without a finger are such.
        if ((AnyBelow(RowLeast(upperRow), kDarkBelow) | AnyBelow(RowLeast(lowerRow), kBlackBelow)) == 0)
            continue;
        for (int k = 0; k < kFrameWidth; k += kBlock) {
            // A block with neither a dark nor a near-black byte leaves the
            // counter alone: only the others are walked byte by byte.
            if ((AnyBelow(Load(upperRow + k), kDarkBelow) | AnyBelow(Load(lowerRow + k), kBlackBelow)) == 0)
                continue;
            const Scan scan = ScanBlock(upperRow, lowerRow, k, count);
            if (scan == Scan::kFinger) return true;
            if (scan == Scan::kNextRow) break;
        }
    }
    return false;
}

}  // namespace kestrane::image
