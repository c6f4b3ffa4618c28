#include "inverse_wavelet.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "lane_transpose.h"
#include "masked_planes.h"
#include "wrapping_math.h"

namespace card_photo {

namespace {

constexpr int32_t FactorOf(SqrtTwoScale scale) { return scale == SqrtTwoScale::kTimes ? 1448 : 724; }

// Where a run's samples lie once split by parity: the even positions 2k hold the low coefficients,
// k from first_even to end_even, the odd positions 2k + 1 the high ones, k from first_odd to end_odd.
struct RunParts {
    int first_even;
    int end_even;
    int first_odd;
    int end_odd;

    RunParts(int start, int end)
        : first_even((start + 1) >> 1), end_even((end + 1) >> 1), first_odd(start >> 1), end_odd(end >> 1) {}
};

// Lines synthesised side by side, one lane each: lane j of position p at base[p * stride + j].
template <typename T>
struct Lanes {
    T* base;
    std::ptrdiff_t stride;
    T* operator[](int position) const { return base + position * stride; }
};

template <typename T>
Lanes<const T> OneLine(const T* line) {
    return {line, 1};
}
template <typename T>
Lanes<T> OneLine(T* line) {
    return {line, 1};
}

bool g_short_samples_allowed = true;

constexpr int kColumnPass = 0;
constexpr int kRowPass = 1;

int RegionRows(int level) { return kPlaneRows >> (level - 1); }
int RegionColumns(int level) { return kPlaneColumns >> (level - 1); }

// The runs of the pass that lie on one line: those from index next on, which moves past them.
int32_t RunsOnLine(const PassRuns& runs, int line, int32_t& next) {
    const int32_t first = next;
    while (next < runs.count && runs.runs[next].line == line) ++next;
    return next - first;
}

// Whether two lines carry the same runs, position for position.
bool SameRuns(const ShapeRun* a, int32_t a_count, const ShapeRun* b, int32_t b_count) {
    if (a_count != b_count) return false;
    for (int32_t i = 0; i < a_count; ++i) {
        if (a[i].start != b[i].start || a[i].end != b[i].end) return false;
    }
    return true;
}

// The largest magnitude among the samples of rows and columns [begin, end), at least 7 columns: the
// rows' maxima and minima gather in registers, which are read once at the end. A row of a band
// narrower than a register reads the next sample too, masked to 0, which the bound ignores; wider
// ones end with a register moved back to the band's end.
int64_t BandBound(const Plane<int16_t>& plane, int row_begin, int row_end, int column_begin, int column_end) {
    const int width = column_end - column_begin;
    const __m128i kept = width >= 8 ? _mm_set1_epi16(-1) : _mm_srli_si128(_mm_set1_epi16(-1), 2);
    __m128i largest = _mm_setzero_si128();
    __m128i smallest = _mm_setzero_si128();
    for (int r = row_begin; r < row_end; ++r) {
        for (int c = 0; c < width; c += 8) {
            const int at = column_begin + std::max(0, std::min(c, width - 8));
            const __m128i values = _mm_and_si128(LoadRegister(&plane[r][at]), kept);
            largest = _mm_max_epi16(largest, values);
            smallest = _mm_min_epi16(smallest, values);
        }
    }
    // Smallest as its negation in 32 bits, so that -32768 keeps its size.
    alignas(16) std::array<int16_t, 8> highs;
    alignas(16) std::array<int16_t, 8> lows;
    StoreRegister(highs.data(), largest);
    StoreRegister(lows.data(), smallest);
    const int32_t high = *std::max_element(highs.begin(), highs.end());
    const int32_t low = *std::min_element(lows.begin(), lows.end());
    return std::max<int64_t>(high, -static_cast<int64_t>(low));
}

constexpr int64_t kShortLimit = 32767;
constexpr int64_t kBeyondShort = kShortLimit + 1;

// A bound on the samples of a synthesis pass whose low coefficients are bounded by low and its high
// ones by high, or kBeyondShort where a sample or a sum on the way might not fit 16 bits. Scaling
// moves a value by at most one beyond its exact size. A low sample is its low coefficient less a
// quarter of two high ones, a high sample its coefficient plus half of two low samples: written out,
// three quarters of its own coefficient less an eighth of each of the next two (at a run's end the
// mirrored ones, still one in all), and the floors add at most one. Twice a scaled high sample fits
// 16 bits, so a high sample itself stays below 16384 in size, as the AVX2 scaling needs.
int64_t PassBound(int64_t low, int64_t high) {
    if (low > kShortLimit || high > kShortLimit) return kBeyondShort;
    const int64_t scaled_low = std::max(low, (low * FactorOf(SqrtTwoScale::kOver) + 512) / 1024 + 1);
    const int64_t scaled_high = std::max(high, (high * FactorOf(SqrtTwoScale::kTimes) + 512) / 1024 + 1);
    const int64_t high_sum = 2 * scaled_high + 2;
    const int64_t even = scaled_low + (scaled_high + 1) / 2 + 1;
    const int64_t odd = scaled_low + scaled_high + 2;
    if (scaled_low > kShortLimit || high_sum > kShortLimit || 2 * even > kShortLimit || odd > kShortLimit)
        return kBeyondShort;
    return odd;
}

// Whether every sample and sum of the component's synthesis fits 16 bits, from the bounds of its
// bands level by level (the coefficients that it takes, kept inside the shape and saturated to 16
// bits): the column pass takes the low band with the band below it and the band to its right with
// the one diagonal to it, and the row pass the two halves the column pass gave.
bool SynthesisFitsShorts(const Plane<int16_t>& coefficients) {
    int64_t low =
        BandBound(coefficients, 0, RegionRows(kShapeLevels) / 2, 0, RegionColumns(kShapeLevels) / 2);
    for (int level = kShapeLevels; level >= 1; --level) {
        const int rows = RegionRows(level);
        const int columns = RegionColumns(level);
        const int64_t below = BandBound(coefficients, rows / 2, rows, 0, columns / 2);
        const int64_t right = BandBound(coefficients, 0, rows / 2, columns / 2, columns);
        const int64_t diagonal = BandBound(coefficients, rows / 2, rows, columns / 2, columns);
        low = PassBound(PassBound(low, below), PassBound(right, diagonal));
        if (low > kShortLimit) return false;
    }
    return true;
}

namespace sse2_lanes {
constexpr int kRegisterBytes = 16;
#include "synthesis_kernel.inc"
}  // namespace sse2_lanes

// The AVX2 copy: every function defined in it takes the avx2 target, and it runs only where the
// processor has AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2_lanes {
constexpr int kRegisterBytes = 32;
#include "synthesis_kernel.inc"
}  // namespace avx2_lanes
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace

int32_t ScaleSqrt2(int32_t x, SqrtTwoScale scale) {
    return scale == SqrtTwoScale::kTimes ? sse2_lanes::ScaledLanes<FactorOf(SqrtTwoScale::kTimes)>(x)
                                         : sse2_lanes::ScaledLanes<FactorOf(SqrtTwoScale::kOver)>(x);
}

void InverseLift53(int32_t* line, int start, int end) {
    // Split, then the same steps as every synthesised run, without the scaling.
    std::array<int32_t, kPlaneRows / 2 + 1> low;
    std::array<int32_t, kPlaneRows / 2 + 1> high;
    const RunParts parts(start, end);
    for (int k = parts.first_even; k < parts.end_even; ++k) low[k - parts.first_even] = line[2 * k];
    for (int k = parts.first_odd; k < parts.end_odd; ++k) high[k - parts.first_odd] = line[2 * k + 1];
    sse2_lanes::SynthesiseRun<1>(OneLine(std::as_const(low).data()), OneLine(std::as_const(high).data()),
                                 start, end, false, OneLine(line));
}

void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start) {
    if (length == 1) {
        out[start] = sse2_lanes::ScaledLanes<FactorOf(SqrtTwoScale::kOver)>(coefficients[low]);
        return;
    }
    sse2_lanes::SynthesiseRun<1>(OneLine(coefficients + low), OneLine(coefficients + high), start,
                                 start + length, length >= 3, OneLine(out));
}

namespace {

// The finer shape line of len (even) entries from the coarser one.
void RebuildShapeLine(ShapePass direction, int len, const uint8_t* shape, uint8_t* out_shape) {
    const int half = len / 2;
    const uint8_t moved = direction == ShapePass::kColumn ? kMovedByColumnPass : kMovedByRowPass;
    for (int k = 0; k < half; ++k) {
        const uint8_t high = shape[half + k];
        const bool lone_sample_moved = high == moved;
        out_shape[2 * k] = lone_sample_moved ? 0 : shape[k];
        out_shape[2 * k + 1] = lone_sample_moved ? uint8_t{1} : high;
    }
}

// Writes the runs of in-shape samples of a line's finer shape, at most len / 2; returns their number.
int32_t FindRuns(int line, int len, const uint8_t* out_shape, ShapeRun* runs) {
    int32_t count = 0;
    int start = 0;
    while (start < len) {
        if (out_shape[start] != 1) {
            ++start;
            continue;
        }
        int end = start + 1;
        while (end < len && out_shape[end] == 1) ++end;
        runs[count++] = {static_cast<uint8_t>(line), static_cast<uint8_t>(start), static_cast<uint8_t>(end)};
        start = end;
    }
    return count;
}

}  // namespace

void InverseSaDwtLine(ShapePass direction, int len, const int32_t* coefficients, const uint8_t* shape,
                      int32_t* out, uint8_t* out_shape) {
    RebuildShapeLine(direction, len, shape, out_shape);
    std::array<ShapeRun, kPlaneRows / 2> runs;
    const int32_t count = FindRuns(0, len, out_shape, runs.data());
    sse2_lanes::SynthesiseRuns<1>(OneLine(coefficients), len, runs.data(), count, OneLine(out));
}

void PrepareReconstruction(PhotoWorkState& state) {
    for (auto& component : state.component_planes) {
        for (auto& row : component) row.fill(0);
    }
}

namespace {

bool g_wide_lanes_allowed = true;

bool ProcessorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace

void AllowWideLanes(bool allowed) { g_wide_lanes_allowed = allowed; }

void AllowShortSamples(bool allowed) { g_short_samples_allowed = allowed; }

bool WideLanesInUse() { return g_wide_lanes_allowed && ProcessorHasAvx2(); }

void ReconstructComponent(PhotoWorkState& state, int component) {
    if (WideLanesInUse()) {
        avx2_lanes::Reconstruct(state, component);
    } else {
        sse2_lanes::Reconstruct(state, component);
    }
}

}  // namespace card_photo
