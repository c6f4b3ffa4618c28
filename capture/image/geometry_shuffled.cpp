// The whole-row blend with byte shuffles (SSSE3, and AVX2 at twice the
// width), driven by per-row tables built at compile time: for each block of
// eight output pixels, where its sensor bytes start, which two of them each
// pixel blends and with which weights. Only these functions use the wider
// instructions, so the library still loads and runs on an SSE2-only CPU.
#include <immintrin.h>

#include <cstddef>

#include "geometry_rows.h"

namespace kestrane::image::geometry_rows {
namespace {

constexpr int kBlockPixels = 8;
constexpr int kRowBlocks = kFrameWidth / kBlockPixels;  // 32
constexpr int kRowPairs = kRowBlocks / 2;
constexpr int kHalfBytes = 16;

using Lane = std::uint8_t[kHalfBytes];

// Blocks go in pairs, b and b + 2 of each group of four (pair 2g + h holds
// blocks 4g + h and 4g + h + 2): sixteen output pixels span 14 to 16 sensor
// columns, so one 32-byte load that puts block b + 2's first column at the
// start of its second half holds all of block b's columns in its first half.
// (The wide pack of pairs 2g and 2g + 1 then puts the four blocks in order.)
constexpr int PairOf(int block) { return (block & ~3) / 2 | (block & 1); }
constexpr int HalfOf(int block) { return block >> 1 & 1; }
constexpr int SlotOf(int block) { return 2 * PairOf(block) + HalfOf(block); }

struct ShuffleRow {
    // Per pair: the sensor column where its 32 bytes start (block b + 2's
    // first column less 16; before the row's start at the bottom rows).
    std::int16_t loadColumn[kRowPairs]{};
    // Per slot (pair p's blocks in slots 2p and 2p + 1): for pixel l, bytes
    // 2l and 2l + 1 pick sensor columns x and x + 1 from the block's half ...
    alignas(32) Lane pick[kRowBlocks]{};
    // ... and weigh them 8 - fx and fx.
    alignas(32) Lane weights[kRowBlocks]{};
};

struct ShuffleRows {
    ShuffleRow row[kFrameHeight];
};

constexpr std::uint32_t Position(int i, int j) {
    return j * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i];
}

constexpr ShuffleRows MakeShuffleRows() {
    ShuffleRows rows{};
    for (int i = kFirstWholeRow; i < kFrameHeight; ++i) {
        ShuffleRow& row = rows.row[i];
        for (int b = 0; b < kRowBlocks; ++b) {
            const int pair = PairOf(b);
            const int laterBlock = b | 2;
            const int load = static_cast<int>(Position(i, laterBlock * kBlockPixels) >> 10) - kHalfBytes;
            row.loadColumn[pair] = static_cast<std::int16_t>(load);
            // The loads stay inside the buffer.
            if (kGeometrySourceRow[i] * kSensorStride + load < 0 ||
                (kGeometrySourceRow[i] + 1) * kSensorStride + load + 2 * kHalfBytes > int{kFrameBytes}) {
                throw "a load leaves the buffer";
            }
            const int half = load + kHalfBytes * HalfOf(b);
            for (int l = 0; l < kBlockPixels; ++l) {
                const std::uint32_t a = Position(i, b * kBlockPixels + l);
                const int column = static_cast<int>(a >> 10) - half;
                const std::uint32_t fx = (a >> 7) & 7;
                // Both sensor bytes of every pixel lie within the block's half.
                if (column < 0 || column + 1 >= kHalfBytes) throw "a block's pixels reach past its half";
                row.pick[SlotOf(b)][2 * l] = static_cast<std::uint8_t>(column);
                row.pick[SlotOf(b)][2 * l + 1] = static_cast<std::uint8_t>(column + 1);
                row.weights[SlotOf(b)][2 * l] = static_cast<std::uint8_t>(8 - fx);
                row.weights[SlotOf(b)][2 * l + 1] = static_cast<std::uint8_t>(fx);
            }
        }
    }
    return rows;
}

constexpr ShuffleRows kShuffleRows = MakeShuffleRows();

const __m128i* At(const std::uint8_t* bytes) { return reinterpret_cast<const __m128i*>(bytes); }

// What output row i blends: its two sensor rows, as the buffer holds them,
// and its table row.
struct RowSources {
    const std::uint8_t* upper;
    const std::uint8_t* lower;
    const ShuffleRow& row;
};

// The table rows are read once a frame, bottom row first, from memory the
// cache no longer holds: the row after next is asked for ahead of its turn.
constexpr int kPrefetchRowsAhead = 2;
constexpr std::size_t kCacheLine = 64;

RowSources SourcesOf(const std::uint8_t* buf, int i) {
    if (i >= kPrefetchRowsAhead) {
        const char* const ahead = reinterpret_cast<const char*>(&kShuffleRows.row[i - kPrefetchRowsAhead]);
        for (std::size_t at = 0; at < sizeof(ShuffleRow); at += kCacheLine)
            _mm_prefetch(ahead + at, _MM_HINT_T0);
    }
    const std::uint8_t* const upper = buf + kGeometrySourceRow[i] * kSensorStride;
    return {upper, upper + kSensorStride, kShuffleRows.row[i]};
}

// Eight pixels of one block: the horizontal blend of each sensor row,
// T = P gx + Q fx and B = R gx + S fx (at most 255 x 8), then the vertical
// one, T wy + B gy = 8 B + wy (T - B) (at most 255 x 64, and the difference
// wraps alike), >> 6.
__attribute__((target("ssse3"))) __m128i BlendBlock(const RowSources& at, int block, __m128i wy) {
    const ShuffleRow& row = at.row;
    const int half = row.loadColumn[PairOf(block)] + kHalfBytes * HalfOf(block);
    const __m128i pick = _mm_load_si128(At(row.pick[SlotOf(block)]));
    const __m128i weights = _mm_load_si128(At(row.weights[SlotOf(block)]));
    const __m128i top =
        _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_loadu_si128(At(at.upper + half)), pick), weights);
    const __m128i bottom =
        _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_loadu_si128(At(at.lower + half)), pick), weights);
    const __m128i sum =
        _mm_add_epi16(_mm_slli_epi16(bottom, 3), _mm_mullo_epi16(_mm_sub_epi16(top, bottom), wy));
    return _mm_srli_epi16(sum, 6);
}

__attribute__((target("avx2"))) __m256i Load256(const std::uint8_t* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// The two blocks of one pair, one in each half, as BlendBlock.
__attribute__((target("avx2"))) __m256i BlendPair(const RowSources& at, int pair, __m256i wy) {
    const ShuffleRow& row = at.row;
    const int load = row.loadColumn[pair];
    const __m256i pick = Load256(row.pick[2 * pair]);
    const __m256i weights = Load256(row.weights[2 * pair]);
    const __m256i top = _mm256_maddubs_epi16(_mm256_shuffle_epi8(Load256(at.upper + load), pick), weights);
    const __m256i bottom = _mm256_maddubs_epi16(_mm256_shuffle_epi8(Load256(at.lower + load), pick), weights);
    const __m256i sum =
        _mm256_add_epi16(_mm256_slli_epi16(bottom, 3), _mm256_mullo_epi16(_mm256_sub_epi16(top, bottom), wy));
    return _mm256_srli_epi16(sum, 6);
}

}  // namespace

__attribute__((target("ssse3"))) void BlendWholeRowSsse3(std::uint8_t* buf, int i) {
    const RowSources at = SourcesOf(buf, i);
    const __m128i wy = _mm_set1_epi16(kGeometryWeight[i]);
    std::uint8_t* const out = buf + i * kFrameWidth;
    for (int b = 0; b < kRowBlocks; b += 2) {
        const __m128i left = BlendBlock(at, b, wy);
        const __m128i right = BlendBlock(at, b + 1, wy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b * kBlockPixels), _mm_packus_epi16(left, right));
    }
}

__attribute__((target("avx2"))) void BlendWholeRowAvx2(std::uint8_t* buf, int i) {
    const RowSources at = SourcesOf(buf, i);
    const __m256i wy = _mm256_set1_epi16(kGeometryWeight[i]);
    std::uint8_t* const out = buf + i * kFrameWidth;
    for (int pair = 0; pair < kRowPairs; pair += 2) {
        const __m256i even = BlendPair(at, pair, wy);     // blocks 2 pair and 2 pair + 2
        const __m256i odd = BlendPair(at, pair + 1, wy);  // the two between and after
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * pair * kBlockPixels),
                            _mm256_packus_epi16(even, odd));
    }
}

}  // namespace kestrane::image::geometry_rows
