#include "inverse_wavelet.h"

#include <algorithm>
#include <array>

#include "wrapping_math.h"

namespace card_photo {

namespace {

int32_t FactorOf(SqrtTwoScale scale) { return scale == SqrtTwoScale::kTimes ? 1448 : 724; }

// (product + 512) >> 10 for product >= 0 and (product - 512) >> 10 below, as if in 64 bits: the
// whole multiples of 1024 are shifted out first, so that the bias cannot overflow.
int32_t RoundedOver1024(int32_t product) {
    const int32_t bias = 512 - ((product >> 31) & 1024);
    return (product >> 10) + (((product & 1023) + bias) >> 10);
}

}  // namespace

int32_t ScaleSqrt2(int32_t x, SqrtTwoScale scale) { return RoundedOver1024(WrapMul(x, FactorOf(scale))); }

namespace {

// Sums of samples of type T: wrapping in 32 bits; in 16 bits only where the bounds show they stay
// inside, so that both give the same values.
template <typename T>
T LaneAdd(T a, T b) {
    if constexpr (sizeof(T) == sizeof(int32_t)) {
        return WrapAdd(a, b);
    } else {
        return static_cast<T>(a + b);
    }
}
template <typename T>
T LaneSub(T a, T b) {
    if constexpr (sizeof(T) == sizeof(int32_t)) {
        return WrapSub(a, b);
    } else {
        return static_cast<T>(a - b);
    }
}

// The two lifting steps: the low samples from the high ones around them, then the high samples from
// the low ones just rebuilt.
template <typename T>
T LowStep(T x, T before, T after) {
    return LaneSub(x, static_cast<T>(LaneAdd(LaneAdd(before, after), T{2}) >> 2));
}
template <typename T>
T HighStep(T x, T before, T after) {
    return LaneAdd(x, static_cast<T>(LaneAdd(before, after) >> 1));
}

// A scaled sample. In 16 bits, x * factor / 1024 is x plus x * (64 * factor - 65536) / 65536, whose
// high half a 16-bit multiply gives; the low half's top bit and the sign of x round it as in 32 bits.
template <typename T>
T ScaledSample(T x, int32_t factor) {
    if constexpr (sizeof(T) == sizeof(int32_t)) {
        return RoundedOver1024(WrapMul(x, factor));
    } else {
        const int32_t product = x * static_cast<T>(64 * factor - 65536);
        const T high = static_cast<T>(product >> 16);
        const T low = static_cast<T>(product);
        return static_cast<T>(x + high - (low >> 15) + (x >> 15));
    }
}

// Where a run's samples lie once split by parity: the even positions 2k hold the low coefficients,
// k from first_even to end_even, the odd positions 2k + 1 the high ones, k from first_odd to
// end_odd. The split buffers index k - first_odd + 1, leaving a guard place at either end of each.
struct RunParts {
    int first_even;
    int end_even;
    int first_odd;
    int end_odd;

    RunParts(int start, int end)
        : first_even((start + 1) >> 1), end_even((end + 1) >> 1), first_odd(start >> 1), end_odd(end >> 1) {}
    int Slot(int k) const { return k - first_odd + 1; }
};

// How the lines synthesised together lie: the columns of a group side by side, one lane each.
struct LaneLayout {
    int lanes;
    int source_stride;  // between the coefficients of a lane
    int out_stride;     // between the output samples of a lane
};

// Buffers of a split line: one slot for every k and a guard either side (kSplitSlots; the split
// columns of a group lie kSplitStride apart, ColumnSplit in the work state).
template <typename T>
struct LineSplit {
    std::array<T, kSplitSlots> even;
    std::array<T, kSplitSlots> odd;
};

// The two lifting steps over a split run (at least two samples) of n lanes whose buffers are
// kSplitStride apart, or contiguous when kOneLane. A neighbour outside the run is its mirror image
// about the run's end sample, which the guard places hold.
template <bool kOneLane, typename T>
void LiftSplitRun(T* even, T* odd, const RunParts& parts, int n) {
    constexpr int kStride = kOneLane ? 1 : kSplitStride;
    if constexpr (kOneLane) n = 1;
    const auto copy_slot = [&](T* buffer, int to, int from) {
        for (int j = 0; j < n; ++j) buffer[to * kStride + j] = buffer[from * kStride + j];
    };
    copy_slot(odd, parts.Slot(parts.first_odd - 1), parts.Slot(parts.first_odd));
    copy_slot(odd, parts.Slot(parts.end_odd), parts.Slot(parts.end_odd - 1));
    for (int i = parts.Slot(parts.first_even); i < parts.Slot(parts.end_even); ++i) {
        T* x = even + i * kStride;
        const T* before = odd + (i - 1) * kStride;
        const T* after = odd + i * kStride;
        for (int j = 0; j < n; ++j) x[j] = LowStep(x[j], before[j], after[j]);
    }
    copy_slot(even, parts.Slot(parts.first_even - 1), parts.Slot(parts.first_even));
    copy_slot(even, parts.Slot(parts.end_even), parts.Slot(parts.end_even - 1));
    for (int i = parts.Slot(parts.first_odd); i < parts.Slot(parts.end_odd); ++i) {
        T* x = odd + i * kStride;
        const T* before = even + i * kStride;
        const T* after = even + (i + 1) * kStride;
        for (int j = 0; j < n; ++j) x[j] = HighStep(x[j], before[j], after[j]);
    }
}

// Coefficients count of them, one every stride, into the buffer slots from first on, scaled or not.
template <bool kOneLane, typename T>
void FillSlots(const T* coefficients, int count, T* buffer, int first, const LaneLayout& layout,
               int32_t factor) {
    constexpr int kStride = kOneLane ? 1 : kSplitStride;
    const int n = kOneLane ? 1 : layout.lanes;
    const int source_stride = kOneLane ? 1 : layout.source_stride;
    for (int k = 0; k < count; ++k) {
        const T* from = coefficients + k * source_stride;
        T* to = buffer + (first + k) * kStride;
        // A loop for each factor, so that it is a constant the 16-bit multiply can take.
        if (factor == 1) {
            for (int j = 0; j < n; ++j) to[j] = from[j];
        } else if (factor == FactorOf(SqrtTwoScale::kOver)) {
            for (int j = 0; j < n; ++j) to[j] = ScaledSample(from[j], FactorOf(SqrtTwoScale::kOver));
        } else {
            for (int j = 0; j < n; ++j) to[j] = ScaledSample(from[j], FactorOf(SqrtTwoScale::kTimes));
        }
    }
}

// Synthesises one run of at least two samples, positions start to end - 1, from its first low and
// its first high coefficient into out (position p of lane j at out[p * out_stride + j]), through the
// split buffers even and odd.
template <bool kOneLane, typename T>
void SynthesiseSplitRun(const T* low, const T* high, int start, int end, bool scaled, T* out,
                        const LaneLayout& layout, T* even, T* odd) {
    constexpr int kStride = kOneLane ? 1 : kSplitStride;
    const int n = kOneLane ? 1 : layout.lanes;
    const int out_stride = kOneLane ? 1 : layout.out_stride;
    const RunParts parts(start, end);
    FillSlots<kOneLane>(low, parts.end_even - parts.first_even, even, parts.Slot(parts.first_even), layout,
                        scaled ? FactorOf(SqrtTwoScale::kOver) : 1);
    FillSlots<kOneLane>(high, parts.end_odd - parts.first_odd, odd, parts.Slot(parts.first_odd), layout,
                        scaled ? FactorOf(SqrtTwoScale::kTimes) : 1);
    LiftSplitRun<kOneLane>(even, odd, parts, n);
    const auto put = [&](int position, const T* from) {
        T* to = out + position * out_stride;
        for (int j = 0; j < n; ++j) to[j] = from[j];
    };
    if (start & 1) put(start, odd + parts.Slot(parts.first_odd) * kStride);
    for (int k = parts.first_even; k < parts.end_odd; ++k) {
        put(2 * k, even + parts.Slot(k) * kStride);
        put(2 * k + 1, odd + parts.Slot(k) * kStride);
    }
    if (end & 1) put(end - 1, even + parts.Slot(parts.end_even - 1) * kStride);
}

constexpr LaneLayout kOneLine = {1, 1, 1};

// InverseLift53Segment in samples of type T.
template <typename T>
void SynthesiseSegment(int length, const T* coefficients, int high, int low, T* out, int start) {
    if (length == 1) {
        out[start] = ScaledSample(coefficients[low], FactorOf(SqrtTwoScale::kOver));
        return;
    }
    // Two samples are not scaled, one sample and three or more are.
    LineSplit<T> split;
    SynthesiseSplitRun<true>(coefficients + low, coefficients + high, start, start + length, length >= 3, out,
                             kOneLine, split.even.data(), split.odd.data());
}

}  // namespace

void InverseLift53(int32_t* line, int start, int end) {
    // Split, lifted, put back: the same steps as every synthesised run, without the scaling.
    std::array<int32_t, kPlaneRows / 2 + 1> low;
    std::array<int32_t, kPlaneRows / 2 + 1> high;
    const RunParts parts(start, end);
    for (int k = parts.first_even; k < parts.end_even; ++k) low[k - parts.first_even] = line[2 * k];
    for (int k = parts.first_odd; k < parts.end_odd; ++k) high[k - parts.first_odd] = line[2 * k + 1];
    LineSplit<int32_t> split;
    SynthesiseSplitRun<true>(low.data(), high.data(), start, end, false, line, kOneLine, split.even.data(),
                             split.odd.data());
}

void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start) {
    SynthesiseSegment(length, coefficients, high, low, out, start);
}

namespace {

// The finer shape line of len (even) entries from the coarser one.
void RebuildShapeLine(ShapePass direction, int len, const int32_t* shape, int32_t* out_shape) {
    const int half = len / 2;
    const int32_t moved = direction == ShapePass::kColumn ? kMovedByColumnPass : kMovedByRowPass;
    for (int k = 0; k < half; ++k) {
        const int32_t high = shape[half + k];
        const bool lone_sample_moved = high == moved;
        out_shape[2 * k] = lone_sample_moved ? 0 : shape[k];
        out_shape[2 * k + 1] = lone_sample_moved ? 1 : high;
    }
}

// Writes the runs of in-shape samples of a line's finer shape, at most len / 2; returns their number.
int32_t FindRuns(int line, int len, const int32_t* out_shape, ShapeRun* runs) {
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

// Synthesises the given runs of one line of len entries from its coefficients; zeros between them.
template <typename T>
void SynthesiseRuns(int len, const T* coefficients, const ShapeRun* runs, int32_t count, T* out) {
    const int half = len / 2;
    int position = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int start = runs[i].start;
        const int end = runs[i].end;
        for (; position < start; ++position) out[position] = 0;
        if (end - start == 1) {
            // The decomposition kept a lone sample in the low half, whatever its parity.
            SynthesiseSegment(1, coefficients, 0, start >> 1, out, start);
        } else {
            SynthesiseSegment(end - start, coefficients, half + (start >> 1), (start + 1) >> 1, out, start);
        }
        position = end;
    }
    for (; position < len; ++position) out[position] = 0;
}

}  // namespace

void InverseSaDwtLine(ShapePass direction, int len, const int32_t* coefficients, const int32_t* shape,
                      int32_t* out, int32_t* out_shape) {
    RebuildShapeLine(direction, len, shape, out_shape);
    std::array<ShapeRun, kPlaneRows / 2> runs;
    const int32_t count = FindRuns(0, len, out_shape, runs.data());
    SynthesiseRuns(len, coefficients, runs.data(), count, out);
}

namespace {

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

// The column pass over columns first to first + lanes - 1, which carry the same runs: each run is
// synthesised for all of them at once, a row of the group at a time. Positions outside every run
// become 0.
template <typename T>
void SynthesiseColumnGroup(const Plane<T>& from, Plane<T>& to, int first, int lanes, int rows,
                           const ShapeRun* runs, int32_t count, ColumnSplit<T>& split) {
    const int half = rows / 2;
    const LaneLayout layout = {lanes, kPlaneColumns, kPlaneColumns};
    const auto zero_rows = [&](int begin, int end) {
        for (int r = begin; r < end; ++r) std::fill_n(&to[r][first], lanes, T{0});
    };
    int position = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int start = runs[i].start;
        const int end = runs[i].end;
        zero_rows(position, start);
        if (end - start == 1) {
            // The decomposition kept a lone sample in the low half, whatever its parity.
            for (int j = 0; j < lanes; ++j)
                to[start][first + j] =
                    ScaledSample(from[start >> 1][first + j], FactorOf(SqrtTwoScale::kOver));
        } else {
            const RunParts parts(start, end);
            SynthesiseSplitRun<false>(&from[parts.first_even][first], &from[half + parts.first_odd][first],
                                      start, end, end - start >= 3, &to[0][first], layout,
                                      split.even.data()->data(), split.odd.data()->data());
        }
        position = end;
    }
    zero_rows(position, rows);
}

// Below this many columns a group costs more in loop overhead than each column copied out and back.
constexpr int kNarrowestGroup = 4;

// The column pass over one column, taken out as a line and put back.
template <typename T>
void SynthesiseColumn(const Plane<T>& from, Plane<T>& to, int column, int rows, const ShapeRun* runs,
                      int32_t count) {
    std::array<T, kPlaneRows> line;
    std::array<T, kPlaneRows> out;
    for (int r = 0; r < rows; ++r) line[r] = from[r][column];
    SynthesiseRuns(rows, line.data(), runs, count, out.data());
    for (int r = 0; r < rows; ++r) to[r][column] = out[r];
}

// One level over the top-left (128 >> (level-1)) x (112 >> (level-1)) region: the column pass from
// the plane into the scratch plane, then the row pass back, so that no line is copied out and in.
template <typename T>
void SynthesiseLevel(const std::array<PassRuns, 2>& runs, SynthesisPlanes<T>& planes, int level) {
    Plane<T>& plane = planes.transform;
    Plane<T>& scratch = planes.scratch;
    const int rows = RegionRows(level);
    const int columns = RegionColumns(level);
    const PassRuns& column_runs = runs[kColumnPass];
    int32_t next = 0;
    int c = 0;
    while (c < columns) {
        const int32_t first = next;
        const int32_t count = RunsOnLine(column_runs, c, next);
        int lanes = 1;
        for (;;) {
            if (c + lanes >= columns) break;
            int32_t probe = next;
            const int32_t probe_first = probe;
            const int32_t probe_count = RunsOnLine(column_runs, c + lanes, probe);
            if (!SameRuns(&column_runs.runs[first], count, &column_runs.runs[probe_first], probe_count))
                break;
            next = probe;
            ++lanes;
        }
        if (lanes >= kNarrowestGroup) {
            SynthesiseColumnGroup(plane, scratch, c, lanes, rows, &column_runs.runs[first], count,
                                  planes.split);
        } else {
            for (int j = c; j < c + lanes; ++j) {
                SynthesiseColumn(plane, scratch, j, rows, &column_runs.runs[first], count);
            }
        }
        c += lanes;
    }
    const PassRuns& row_runs = runs[kRowPass];
    next = 0;
    for (int r = 0; r < rows; ++r) {
        const int32_t first = next;
        const int32_t count = RunsOnLine(row_runs, r, next);
        SynthesiseRuns(columns, scratch[r].data(), row_runs.runs.data() + first, count, plane[r].data());
    }
}

}  // namespace

void PrepareReconstruction(PhotoWorkState& state) {
    for (auto& component : state.component_planes) {
        for (auto& row : component) row.fill(0);
    }
}

namespace {

// Row loops over plain pointers and without branches (masks instead), which the compiler runs over
// whole vectors.
template <typename T>
void KeepInShape(const int32_t* shape, const int32_t* coefficients, T* out, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<T>(coefficients[i] & -static_cast<int32_t>(shape[i] >= 1));
}
template <typename T>
void ClampToBytes(T* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = std::clamp(values[i], T{0}, T{255});
}
template <typename T>
void StoreInShape(const int32_t* shape, const T* values, uint8_t* samples, int n) {
    for (int i = 0; i < n; ++i) {
        const uint8_t inside = static_cast<uint8_t>(-static_cast<int32_t>(shape[i] >= 1));
        samples[i] =
            static_cast<uint8_t>((static_cast<uint8_t>(values[i]) & inside) | (samples[i] & ~inside));
    }
}

// The largest magnitude among the coefficients of rows and columns [begin, end).
int64_t BandBound(const Plane<int32_t>& coefficients, int row_begin, int row_end, int column_begin,
                  int column_end) {
    int32_t largest = 0;
    int32_t smallest = 0;
    for (int r = row_begin; r < row_end; ++r) {
        const int32_t* row = coefficients[r].data();
        for (int c = column_begin; c < column_end; ++c) {
            largest = std::max(largest, row[c]);
            smallest = std::min(smallest, row[c]);
        }
    }
    return std::max<int64_t>(largest, -static_cast<int64_t>(smallest));
}

constexpr int64_t kShortLimit = 32767;
constexpr int64_t kBeyondShort = kShortLimit + 1;

// A bound on the samples of a synthesis pass whose low coefficients are bounded by low and its high
// ones by high, or kBeyondShort where a sample or a sum on the way might not fit 16 bits. Scaling
// moves a value by at most one beyond its exact size. A low sample is its low coefficient less a
// quarter of two high ones, a high sample its coefficient plus half of two low samples: written out,
// three quarters of its own coefficient less an eighth of each of the next two (at a run's end the
// mirrored ones, still one in all), and the floors add at most one.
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
// bands level by level: the column pass takes the low band with the band below it and the band to
// its right with the one diagonal to it, and the row pass the two halves the column pass gave.
bool SynthesisFitsShorts(const Plane<int32_t>& coefficients) {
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

// The reconstruction starts from the pyramid of the mask with every value of 1 or more taken as 1;
// the shape stage writes only 0 and 1, so that is the shape pyramid itself.
template <typename T>
[[gnu::always_inline]] inline void Reconstruct(PhotoWorkState& state, SynthesisPlanes<T>& planes,
                                               int component) {
    Plane<T>& plane = planes.transform;
    for (int r = 0; r < kPlaneRows; ++r)
        KeepInShape(state.shape_pyramid[r].data(), state.coefficients[r].data(), plane[r].data(),
                    kPlaneColumns);
    for (int level = kShapeLevels; level >= 1; --level)
        SynthesiseLevel(state.synthesis_runs[level - 1], planes, level);
    for (int r = 0; r < kPictureRows; ++r) ClampToBytes(plane[r].data(), kPictureColumns);
    Plane<uint8_t>& samples = state.component_planes[component];
    for (int r = 0; r < kPlaneRows; ++r)
        StoreInShape(state.shape_mask[r].data(), plane[r].data(), samples[r].data(), kPlaneColumns);
}

[[gnu::always_inline]] inline void Reconstruct(PhotoWorkState& state, int component) {
    if (SynthesisFitsShorts(state.coefficients)) {
        Reconstruct(state, state.synthesis_in_16_bits, component);
    } else {
        Reconstruct(state, state.synthesis_in_32_bits, component);
    }
}

// The same code compiled twice, everything it calls inlined: for SSE2, the shipped baseline, and for
// AVX2, whose lanes are twice as wide, where the processor has it.
[[gnu::flatten]] void ReconstructSse2(PhotoWorkState& state, int component) { Reconstruct(state, component); }
[[gnu::flatten, gnu::target("avx2")]] void ReconstructAvx2(PhotoWorkState& state, int component) {
    Reconstruct(state, component);
}

bool g_wide_lanes_allowed = true;

bool ProcessorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace

void AllowWideLanes(bool allowed) { g_wide_lanes_allowed = allowed; }

bool WideLanesInUse() { return g_wide_lanes_allowed && ProcessorHasAvx2(); }

void ReconstructComponent(PhotoWorkState& state, int component) {
    if (WideLanesInUse()) {
        ReconstructAvx2(state, component);
    } else {
        ReconstructSse2(state, component);
    }
}

}  // namespace card_photo
