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
    // Per slot (pair p's blocks in slots 2p and 2p + 1): the sensor column
    // where the slot's 16 bytes start (for pair p's slot 2p, block b + 2's
    // first column less 16; before the row's start at the bottom rows) ...
    std::int16_t loadColumn[kRowBlocks]{};
    // ... and for pixel l, bytes 2l and 2l + 1: in bits 0 to 3 (all that the
    // byte shuffle reads of them) the sensor columns x and x + 1 it blends,
    // counted from the slot's first byte, in bits 4 to 6 their weights, 8 - fx
    // less one and fx. Half the bytes of a separate weight table: the tables
    // come from memory the cache no longer holds.
    alignas(32) Lane blend[kRowBlocks]{};
};

struct ShuffleRows {
    ShuffleRow row[kFrameHeight];
};

constexpr int kWeightShift = 4;

constexpr std::uint32_t Position(int i, int j) {
    return j * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i];
}

constexpr ShuffleRows MakeShuffleRows() {
    ShuffleRows rows{};
    for (int i = kFirstWholeRow; i < kFrameHeight; ++i) {
        ShuffleRow& row = rows.row[i];
        for (int b = 0; b < kRowBlocks; ++b) {
            const int laterBlock = b | 2;
            const int load = static_cast<int>(Position(i, laterBlock * kBlockPixels) >> 10) - kHalfBytes;
            // The loads stay inside the buffer.
            if (kGeometrySourceRow[i] * kSensorStride + load < 0 ||
                (kGeometrySourceRow[i] + 1) * kSensorStride + load + 2 * kHalfBytes > int{kFrameBytes}) {
                throw "a load leaves the buffer";
            }
            const int half = load + kHalfBytes * HalfOf(b);
            row.loadColumn[SlotOf(b)] = static_cast<std::int16_t>(half);
            for (int l = 0; l < kBlockPixels; ++l) {
                const std::uint32_t a = Position(i, b * kBlockPixels + l);
                const int column = static_cast<int>(a >> 10) - half;
                const std::uint32_t fx = (a >> 7) & 7;
                // Both sensor bytes of every pixel lie within the block's half.
                if (column < 0 || column + 1 >= kHalfBytes) throw "a block's pixels reach past its half";
                row.blend[SlotOf(b)][2 * l] = static_cast<std::uint8_t>(column | (7 - fx) << kWeightShift);
                row.blend[SlotOf(b)][2 * l + 1] =
                    static_cast<std::uint8_t>((column + 1) | fx << kWeightShift);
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

RowSources SourcesOf(const std::uint8_t* buf, int i) {
    PrefetchRowAfterNext(kShuffleRows.row, i);
    const std::uint8_t* const upper = buf + kGeometrySourceRow[i] * kSensorStride;
    return {upper, upper + kSensorStride, kShuffleRows.row[i]};
}

// Eight pixels of the block in one slot: the horizontal blend of each sensor
// row, T = P gx + Q fx and B = R gx + S fx (at most 255 x 8), then the
// vertical one, T wy + B gy (at most 255 x 64), >> 6.
__attribute__((target("ssse3"))) inline __m128i BlendSlotSsse3(const RowSources& at, int slot, __m128i wy,
                                                               __m128i gy) {
    const ShuffleRow& row = at.row;
    const int load = row.loadColumn[slot];
    const __m128i pick = _mm_load_si128(At(row.blend[slot]));
    // The shift moves bits of the odd bytes into the even ones' bits 4 to 7,
    // which the mask clears.
    const __m128i weights =
        _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(pick, kWeightShift), _mm_set1_epi8(7)), _mm_set1_epi16(1));
    const __m128i top =
        _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_loadu_si128(At(at.upper + load)), pick), weights);
    const __m128i bottom =
        _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_loadu_si128(At(at.lower + load)), pick), weights);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wy), _mm_mullo_epi16(bottom, gy));
    return _mm_srli_epi16(sum, 6);
}

__attribute__((target("avx2"))) inline __m256i LoadAvx2(const std::uint8_t* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// The two blocks of pair p, in slots 2p and 2p + 1, one in each half, as
// BlendSlotSsse3.
__attribute__((target("avx2"))) inline __m256i BlendPairAvx2(const RowSources& at, int pair, __m256i wy,
                                                             __m256i gy) {
    const ShuffleRow& row = at.row;
    const int load = row.loadColumn[2 * pair];
    const __m256i pick = LoadAvx2(row.blend[2 * pair]);
    const __m256i weights = _mm256_add_epi8(
        _mm256_and_si256(_mm256_srli_epi16(pick, kWeightShift), _mm256_set1_epi8(7)), _mm256_set1_epi16(1));
    const __m256i top = _mm256_maddubs_epi16(_mm256_shuffle_epi8(LoadAvx2(at.upper + load), pick), weights);
    const __m256i bottom =
        _mm256_maddubs_epi16(_mm256_shuffle_epi8(LoadAvx2(at.lower + load), pick), weights);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(top, wy), _mm256_mullo_epi16(bottom, gy));
    return _mm256_srli_epi16(sum, 6);
}

// Four blocks, 32 pixels, a turn: blocks 4g, 4g + 2, 4g + 1 and 4g + 3 lie in
// slots 4g to 4g + 3. The kernels unroll a row's eight turns: each turn is
// short enough that the loop's own steps show.
constexpr int kGroupBlocks = 4;

}  // namespace

__attribute__((target("ssse3"))) void BlendWholeRowSsse3(std::uint8_t* buf, int i) {
    const RowSources at = SourcesOf(buf, i);
    const __m128i wy = _mm_set1_epi16(kGeometryWeight[i]);
    const __m128i gy = _mm_set1_epi16(static_cast<short>(8 - kGeometryWeight[i]));
    std::uint8_t* out = buf + i * kFrameWidth;
#pragma GCC unroll 8
    for (int slot = 0; slot < kRowBlocks; slot += kGroupBlocks, out += kGroupBlocks * kBlockPixels) {
        const __m128i first = BlendSlotSsse3(at, slot, wy, gy);
        const __m128i third = BlendSlotSsse3(at, slot + 1, wy, gy);
        const __m128i second = BlendSlotSsse3(at, slot + 2, wy, gy);
        const __m128i fourth = BlendSlotSsse3(at, slot + 3, wy, gy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * kBlockPixels), _mm_packus_epi16(third, fourth));
    }
}

__attribute__((target("avx2"))) void BlendWholeRowAvx2(std::uint8_t* buf, int i) {
    const RowSources at = SourcesOf(buf, i);
    const __m256i wy = _mm256_set1_epi16(kGeometryWeight[i]);
    const __m256i gy = _mm256_set1_epi16(static_cast<short>(8 - kGeometryWeight[i]));
    std::uint8_t* out = buf + i * kFrameWidth;
#pragma GCC unroll 8
    for (int pair = 0; pair < kRowPairs; pair += 2, out += kGroupBlocks * kBlockPixels) {
        const __m256i even = BlendPairAvx2(at, pair, wy, gy);     // blocks 2 pair and 2 pair + 2
        const __m256i odd = BlendPairAvx2(at, pair + 1, wy, gy);  // the two between and after
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(even, odd));
    }
}

}  // namespace kestrane::image::geometry_rows
