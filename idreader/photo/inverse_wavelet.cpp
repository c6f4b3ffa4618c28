#include "inverse_wavelet.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "lane_transpose.h"
#include "masked_planes.h"
#include "sample_lanes.h"

namespace card_photo {

namespace {

constexpr int32_t FactorOf(SqrtTwoScale scale) { return scale == SqrtTwoScale::kTimes ? 1448 : 724; }

}  // namespace

int32_t ScaleSqrt2(int32_t x, SqrtTwoScale scale) {
    return scale == SqrtTwoScale::kTimes ? ScaledLanes<FactorOf(SqrtTwoScale::kTimes)>(x)
                                         : ScaledLanes<FactorOf(SqrtTwoScale::kOver)>(x);
}

namespace {

// The two lifting steps: the low samples from the high ones around them, then the high samples from
// the low ones just rebuilt.
template <typename R>
R LowStep(R x, R before, R after) {
    return LaneSub(x, ShiftedRight<2>(LaneAdd(LaneAdd(before, after), LanesOf<R>(2))));
}
template <typename R>
R HighStep(R x, R before, R after) {
    return LaneAdd(x, ShiftedRight<1>(LaneAdd(before, after)));
}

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

// kWidth lanes held in registers (or the one sample of a single line), a register after another.
template <int kWidth, typename T>
struct LaneGroup {
    using Register = LaneRegister<T, kWidth>;
    static constexpr int kRegisters = static_cast<int>(kWidth * sizeof(T) / sizeof(Register));
    static constexpr int kPerRegister = kWidth / kRegisters;

    std::array<Register, kRegisters> registers;

    static LaneGroup Load(const T* from) {
        LaneGroup group;
        for (int i = 0; i < kRegisters; ++i)
            group.registers[i] = LoadLanes<Register>(from + i * kPerRegister);
        return group;
    }
    void Store(T* to) const {
        for (int i = 0; i < kRegisters; ++i) StoreLanes(to + i * kPerRegister, registers[i]);
    }
};

template <int32_t kFactor, int kWidth, typename T>
LaneGroup<kWidth, T> Scaled(LaneGroup<kWidth, T> x) {
    for (auto& r : x.registers) r = ScaledLanes<kFactor>(r);
    return x;
}
template <int kWidth, typename T>
LaneGroup<kWidth, T> LowStep(LaneGroup<kWidth, T> x, const LaneGroup<kWidth, T>& before,
                             const LaneGroup<kWidth, T>& after) {
    for (int i = 0; i < x.kRegisters; ++i)
        x.registers[i] = LowStep(x.registers[i], before.registers[i], after.registers[i]);
    return x;
}
template <int kWidth, typename T>
LaneGroup<kWidth, T> HighStep(LaneGroup<kWidth, T> x, const LaneGroup<kWidth, T>& before,
                              const LaneGroup<kWidth, T>& after) {
    for (int i = 0; i < x.kRegisters; ++i)
        x.registers[i] = HighStep(x.registers[i], before.registers[i], after.registers[i]);
    return x;
}

template <int kWidth, typename T>
void ZeroLanes(T* to) {
    std::fill_n(to, kWidth, T{0});
}

// Synthesises one run of at least two samples into its places of out, from its first low and its
// first high coefficient on, in one sweep: each even sample from the scaled high ones around it,
// then the odd sample before it from the even ones around that. A neighbour outside the run is its
// mirror image about the run's end sample.
template <int kWidth, bool kScaled, typename T>
[[gnu::always_inline]] inline void SynthesiseRun(Lanes<const T> low, Lanes<const T> high,
                                                 const RunParts& parts, Lanes<T> out) {
    using Group = LaneGroup<kWidth, T>;
    constexpr int32_t kLowFactor = kScaled ? FactorOf(SqrtTwoScale::kOver) : 1;
    constexpr int32_t kHighFactor = kScaled ? FactorOf(SqrtTwoScale::kTimes) : 1;
    const auto scaled_low = [](const T* from) { return Scaled<kLowFactor>(Group::Load(from)); };
    const auto scaled_high = [](const T* from) { return Scaled<kHighFactor>(Group::Load(from)); };
    const bool starts_odd = parts.first_odd < parts.first_even;

    const T* low_row = low[0];
    const T* high_row = high[0];
    T* even_row = out[2 * parts.first_even];
    Group high_before = scaled_high(high_row);
    if (starts_odd) high_row += high.stride;
    Group high_after = parts.first_even < parts.end_odd ? scaled_high(high_row) : high_before;
    if (!starts_odd) high_before = high_after;
    Group even = LowStep(scaled_low(low_row), high_before, high_after);
    even.Store(even_row);
    if (starts_odd) HighStep(high_before, even, even).Store(even_row - out.stride);
    int k = parts.first_even + 1;
    for (; k < parts.end_odd; ++k) {
        low_row += low.stride;
        high_row += high.stride;
        even_row += 2 * out.stride;
        high_before = high_after;
        high_after = scaled_high(high_row);
        const Group even_before = even;
        even = LowStep(scaled_low(low_row), high_before, high_after);
        even.Store(even_row);
        HighStep(high_before, even_before, even).Store(even_row - out.stride);
    }
    if (k < parts.end_even) {
        // The last sample is even: its high neighbours are the last high sample and its mirror.
        even_row += 2 * out.stride;
        const Group even_before = even;
        even = LowStep(scaled_low(low_row + low.stride), high_after, high_after);
        even.Store(even_row);
        HighStep(high_after, even_before, even).Store(even_row - out.stride);
    } else if (parts.end_odd == parts.end_even) {
        // The last sample is odd: its even neighbours are the last even sample and its mirror.
        HighStep(high_after, even, even).Store(even_row + out.stride);
    }
}

template <int kWidth, typename T>
[[gnu::always_inline]] inline void SynthesiseRun(Lanes<const T> low, Lanes<const T> high, int start, int end,
                                                 bool scaled, Lanes<T> out) {
    const RunParts parts(start, end);
    if (scaled) {
        SynthesiseRun<kWidth, true>(low, high, parts, out);
    } else {
        SynthesiseRun<kWidth, false>(low, high, parts, out);
    }
}

// Synthesises the given runs of lines of len (even) positions from their coefficients, the low half
// first; zeros between the runs. Two samples are not scaled, one sample and three or more are.
template <int kWidth, typename T>
[[gnu::always_inline]] inline void SynthesiseRuns(Lanes<const T> from, int len, const ShapeRun* runs,
                                                  int32_t count, Lanes<T> to) {
    const int half = len / 2;
    int position = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int start = runs[i].start;
        const int end = runs[i].end;
        for (; position < start; ++position) ZeroLanes<kWidth>(to[position]);
        if (end - start == 1) {
            // The decomposition kept a lone sample in the low half, whatever its parity.
            Scaled<FactorOf(SqrtTwoScale::kOver)>(LaneGroup<kWidth, T>::Load(from[start >> 1]))
                .Store(to[start]);
        } else {
            const RunParts parts(start, end);
            const Lanes<const T> low = {from[parts.first_even], from.stride};
            const Lanes<const T> high = {from[half + parts.first_odd], from.stride};
            SynthesiseRun<kWidth>(low, high, start, end, end - start >= 3, to);
        }
        position = end;
    }
    for (; position < len; ++position) ZeroLanes<kWidth>(to[position]);
}

template <typename T>
Lanes<const T> OneLine(const T* line) {
    return {line, 1};
}
template <typename T>
Lanes<T> OneLine(T* line) {
    return {line, 1};
}

}  // namespace

void InverseLift53(int32_t* line, int start, int end) {
    // Split, then the same steps as every synthesised run, without the scaling.
    std::array<int32_t, kPlaneRows / 2 + 1> low;
    std::array<int32_t, kPlaneRows / 2 + 1> high;
    const RunParts parts(start, end);
    for (int k = parts.first_even; k < parts.end_even; ++k) low[k - parts.first_even] = line[2 * k];
    for (int k = parts.first_odd; k < parts.end_odd; ++k) high[k - parts.first_odd] = line[2 * k + 1];
    SynthesiseRun<1>(OneLine(std::as_const(low).data()), OneLine(std::as_const(high).data()), start, end,
                     false, OneLine(line));
}

void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start) {
    if (length == 1) {
        out[start] = ScaledLanes<FactorOf(SqrtTwoScale::kOver)>(coefficients[low]);
        return;
    }
    SynthesiseRun<1>(OneLine(coefficients + low), OneLine(coefficients + high), start, start + length,
                     length >= 3, OneLine(out));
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

}  // namespace

void InverseSaDwtLine(ShapePass direction, int len, const int32_t* coefficients, const int32_t* shape,
                      int32_t* out, int32_t* out_shape) {
    RebuildShapeLine(direction, len, shape, out_shape);
    std::array<ShapeRun, kPlaneRows / 2> runs;
    const int32_t count = FindRuns(0, len, out_shape, runs.data());
    SynthesiseRuns<1>(OneLine(coefficients), len, runs.data(), count, OneLine(out));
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

// Calls group(first, lanes, runs, count) for each group of neighbouring lines of the pass, lines 0
// to lines - 1, that carry the same runs.
template <typename Group>
[[gnu::always_inline]] inline void ForEachGroup(const PassRuns& pass_runs, int lines, Group&& group) {
    int32_t next = 0;
    int line = 0;
    while (line < lines) {
        const int32_t first = next;
        const int32_t count = RunsOnLine(pass_runs, line, next);
        int lanes = 1;
        while (line + lanes < lines) {
            int32_t probe = next;
            const int32_t probe_first = probe;
            const int32_t probe_count = RunsOnLine(pass_runs, line + lanes, probe);
            if (!SameRuns(&pass_runs.runs[first], count, &pass_runs.runs[probe_first], probe_count)) break;
            next = probe;
            ++lanes;
        }
        group(line, lanes, &pass_runs.runs[first], count);
        line += lanes;
    }
}

// Calls strip.template operator()<width>(first) over a group of lines first to first + lanes - 1:
// strips of two vectors of lanes, or of one where the group is narrower, the last strip moved back to
// end at the group's end (its overlap is synthesised twice, to the same values); single lines where
// the group is narrower still.
template <typename T, typename Strip>
[[gnu::always_inline]] inline void ForEachStrip(int first, int lanes, Strip&& strip) {
    constexpr int kNarrow = kTileSize<T>;
    constexpr int kWide = 2 * kNarrow;
    static_assert(kWide <= kStripLanes);
    if (lanes >= kWide) {
        for (int s = 0; s < lanes; s += kWide)
            strip.template operator()<kWide>(first + std::min(s, lanes - kWide));
    } else if (lanes >= kNarrow) {
        for (int s = 0; s < lanes; s += kNarrow)
            strip.template operator()<kNarrow>(first + std::min(s, lanes - kNarrow));
    } else {
        for (int j = 0; j < lanes; ++j) strip.template operator()<1>(first + j);
    }
}

// The column pass: the columns of a strip are its lanes as they lie in the planes.
template <typename T>
[[gnu::always_inline]] inline void SynthesiseColumns(const Plane<T>& from, Plane<T>& to, int rows,
                                                     int columns, const PassRuns& runs) {
    ForEachGroup(
        runs, columns,
        [&](int first, int lanes, const ShapeRun* group_runs, int32_t count) __attribute__((always_inline)) {
            ForEachStrip<T>(
                first, lanes, [&]<int kWidth>(int column) __attribute__((always_inline)) {
                    SynthesiseRuns<kWidth>(Lanes<const T>{&from[0][column], kPlaneColumns}, rows, group_runs,
                                           count, Lanes<T>{&to[0][column], kPlaneColumns});
                });
        });
}

// The row pass: a strip of rows is turned into lanes in the strip buffers, synthesised and turned
// back; a single row is synthesised where it lies.
template <typename T>
[[gnu::always_inline]] inline void SynthesiseRows(const Plane<T>& from, Plane<T>& to, int rows, int columns,
                                                  const PassRuns& runs, RowStrip<T>& strip) {
    ForEachGroup(
        runs, rows,
        [&](int first, int lanes, const ShapeRun* group_runs, int32_t count) __attribute__((always_inline)) {
            if (count == 0) {
                for (int r = first; r < first + lanes; ++r) std::fill_n(to[r].begin(), columns, T{0});
                return;
            }
            ForEachStrip<T>(
                first, lanes, [&]<int kWidth>(int row) __attribute__((always_inline)) {
                    if constexpr (kWidth == 1) {
                        SynthesiseRuns<1>(OneLine(from[row].data()), columns, group_runs, count,
                                          OneLine(to[row].data()));
                    } else {
                        TransposeBlock(from[row].data(), kPlaneColumns, kWidth, columns,
                                       strip.coefficients[0].data(), kStripLanes);
                        SynthesiseRuns<kWidth>(Lanes<const T>{strip.coefficients[0].data(), kStripLanes},
                                               columns, group_runs, count,
                                               Lanes<T>{strip.samples[0].data(), kStripLanes});
                        TransposeBlock(strip.samples[0].data(), kStripLanes, columns, kWidth, to[row].data(),
                                       kPlaneColumns);
                    }
                });
        });
}

// One level over the top-left (128 >> (level-1)) x (112 >> (level-1)) region: the column pass from
// the plane into the scratch plane, then the row pass back.
template <typename T>
[[gnu::always_inline]] inline void SynthesiseLevel(const std::array<PassRuns, 2>& runs,
                                                   SynthesisPlanes<T>& planes, int level) {
    const int rows = RegionRows(level);
    const int columns = RegionColumns(level);
    SynthesiseColumns(planes.transform, planes.scratch, rows, columns, runs[kColumnPass]);
    SynthesiseRows(planes.scratch, planes.transform, rows, columns, runs[kRowPass], planes.strip);
}

}  // namespace

void PlanSynthesis(const ShapePlane& pyramid, ShapePlane& shape, SynthesisRuns& synthesis_runs) {
    static_assert(kSynthesisLevels == kShapeLevels);
    shape = pyramid;
    std::array<int32_t, kPlaneRows> line{};
    std::array<int32_t, kPlaneRows> out_shape{};
    for (int level = kShapeLevels; level >= 1; --level) {
        const int rows = RegionRows(level);
        const int columns = RegionColumns(level);
        PassRuns& column_runs = synthesis_runs[level - 1][kColumnPass];
        column_runs.count = 0;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) line[r] = shape[r][c];
            RebuildShapeLine(ShapePass::kColumn, rows, line.data(), out_shape.data());
            column_runs.count +=
                FindRuns(c, rows, out_shape.data(), column_runs.runs.data() + column_runs.count);
            for (int r = 0; r < rows; ++r) shape[r][c] = out_shape[r];
        }
        PassRuns& row_runs = synthesis_runs[level - 1][kRowPass];
        row_runs.count = 0;
        for (int r = 0; r < rows; ++r) {
            RebuildShapeLine(ShapePass::kRow, columns, shape[r].data(), out_shape.data());
            row_runs.count += FindRuns(r, columns, out_shape.data(), row_runs.runs.data() + row_runs.count);
            std::copy(out_shape.begin(), out_shape.begin() + columns, shape[r].begin());
        }
    }
}

void PrepareReconstruction(PhotoWorkState& state) {
    for (auto& component : state.component_planes) {
        for (auto& row : component) row.fill(0);
    }
}

namespace {

// The largest magnitude among the samples of rows and columns [begin, end).
int64_t BandBound(const Plane<int16_t>& plane, int row_begin, int row_end, int column_begin, int column_end) {
    int16_t largest = 0;
    int16_t smallest = 0;
    for (int r = row_begin; r < row_end; ++r) {
        const int16_t* row = plane[r].data();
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

bool g_short_samples_allowed = true;

template <typename T>
[[gnu::always_inline]] inline void Synthesise(PhotoWorkState& state, SynthesisPlanes<T>& planes,
                                              int component) {
    for (int level = kShapeLevels; level >= 1; --level)
        SynthesiseLevel(state.synthesis_runs[level - 1], planes, level);
    StoreInShape(state.shape_mask, planes.transform, state.component_planes[component]);
}

// The reconstruction starts from the pyramid of the mask with every value of 1 or more taken as 1;
// the shape stage writes only 0 and 1, so that is the shape pyramid itself.
[[gnu::always_inline]] inline void Reconstruct(PhotoWorkState& state, int component) {
    SynthesisPlanes<int16_t>& shorts = state.synthesis_in_16_bits;
    KeepInShape(state.shape_pyramid, state.coefficients, shorts.transform);
    if (g_short_samples_allowed && SynthesisFitsShorts(shorts.transform)) {
        Synthesise(state, shorts, component);
    } else {
        KeepInShape(state.shape_pyramid, state.coefficients, state.synthesis_in_32_bits.transform);
        Synthesise(state, state.synthesis_in_32_bits, component);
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

void AllowShortSamples(bool allowed) { g_short_samples_allowed = allowed; }

bool WideLanesInUse() { return g_wide_lanes_allowed && ProcessorHasAvx2(); }

void ReconstructComponent(PhotoWorkState& state, int component) {
    if (WideLanesInUse()) {
        ReconstructAvx2(state, component);
    } else {
        ReconstructSse2(state, component);
    }
}

}  // namespace card_photo
