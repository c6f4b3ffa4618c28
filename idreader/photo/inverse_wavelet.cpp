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

// The two lifting steps: the low samples from the high ones around them, then the high samples from
// the low ones just rebuilt.
int32_t LowStep(int32_t x, int32_t before, int32_t after) {
    return WrapSub(x, WrapAdd(WrapAdd(before, after), 2) >> 2);
}
int32_t HighStep(int32_t x, int32_t before, int32_t after) { return WrapAdd(x, WrapAdd(before, after) >> 1); }

// One step at positions first, first + 2, ... below end. Only the first and the last position can
// reach past the run, where the line is mirrored about its end samples.
template <typename Step>
void LiftPositions(int32_t* line, int start, int end, int first, Step step) {
    auto at = [&](int i) {
        if (i < start) return line[2 * start - i];
        if (i >= end) return line[2 * (end - 1) - i];
        return line[i];
    };
    int p = first;
    if (p < end && p == start) {
        line[p] = step(line[p], at(p - 1), at(p + 1));
        p += 2;
    }
    for (; p + 1 < end; p += 2) line[p] = step(line[p], line[p - 1], line[p + 1]);
    if (p < end) line[p] = step(line[p], at(p - 1), at(p + 1));
}

// Scaled coefficients into every second position from first on, below end.
void ScaleInto(const int32_t* coefficients, int32_t* out, int first, int end, SqrtTwoScale scale) {
    const int32_t factor = FactorOf(scale);
    for (int p = first; p < end; p += 2) out[p] = RoundedOver1024(WrapMul(*coefficients++, factor));
}

void CopyInto(const int32_t* coefficients, int32_t* out, int first, int end) {
    for (int p = first; p < end; p += 2) out[p] = *coefficients++;
}

}  // namespace

void InverseLift53(int32_t* line, int start, int end) {
    const int first_even = start + (start & 1);
    const int first_odd = start + 1 - (start & 1);
    LiftPositions(line, start, end, first_even, LowStep);
    LiftPositions(line, start, end, first_odd, HighStep);
}

void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start) {
    if (length == 1) {
        out[start] = ScaleSqrt2(coefficients[low], SqrtTwoScale::kOver);
        return;
    }
    const int end = start + length;
    const int first_even = start + (start & 1);
    const int first_odd = start + 1 - (start & 1);
    if (length >= 3) {
        ScaleInto(coefficients + low, out, first_even, end, SqrtTwoScale::kOver);
        ScaleInto(coefficients + high, out, first_odd, end, SqrtTwoScale::kTimes);
    } else {
        CopyInto(coefficients + low, out, first_even, end);
        CopyInto(coefficients + high, out, first_odd, end);
    }
    InverseLift53(out, start, end);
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
void SynthesiseRuns(int len, const int32_t* coefficients, const ShapeRun* runs, int32_t count, int32_t* out) {
    const int half = len / 2;
    int position = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int start = runs[i].start;
        const int end = runs[i].end;
        for (; position < start; ++position) out[position] = 0;
        if (end - start == 1) {
            // The decomposition kept a lone sample in the low half, whatever its parity.
            InverseLift53Segment(1, coefficients, 0, start >> 1, out, start);
        } else {
            InverseLift53Segment(end - start, coefficients, half + (start >> 1), (start + 1) >> 1, out,
                                 start);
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

// One level over the top-left (128 >> (level-1)) x (112 >> (level-1)) region: columns, then rows.
void SynthesiseLevel(const std::array<PassRuns, 2>& runs, Plane<int32_t>& plane, int level) {
    const int rows = RegionRows(level);
    const int columns = RegionColumns(level);
    std::array<int32_t, kPlaneRows> coefficients{};
    std::array<int32_t, kPlaneRows> out{};
    const PassRuns& column_runs = runs[kColumnPass];
    int32_t next = 0;
    for (int c = 0; c < columns; ++c) {
        const int32_t first = next;
        const int32_t count = RunsOnLine(column_runs, c, next);
        if (count == 0) {
            for (int r = 0; r < rows; ++r) plane[r][c] = 0;
            continue;
        }
        for (int r = 0; r < rows; ++r) coefficients[r] = plane[r][c];
        SynthesiseRuns(rows, coefficients.data(), column_runs.runs.data() + first, count, out.data());
        for (int r = 0; r < rows; ++r) plane[r][c] = out[r];
    }
    const PassRuns& row_runs = runs[kRowPass];
    next = 0;
    for (int r = 0; r < rows; ++r) {
        const int32_t first = next;
        const int32_t count = RunsOnLine(row_runs, r, next);
        SynthesiseRuns(columns, plane[r].data(), row_runs.runs.data() + first, count, out.data());
        std::copy(out.begin(), out.begin() + columns, plane[r].begin());
    }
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

// Row loops over plain pointers and without branches (masks instead), which the compiler runs over
// whole vectors.
void KeepInShape(const int32_t* shape, const int32_t* coefficients, int32_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = coefficients[i] & -static_cast<int32_t>(shape[i] >= 1);
}
void ClampToBytes(int32_t* values, int n) {
    for (int i = 0; i < n; ++i) values[i] = std::clamp(values[i], 0, 255);
}
void StoreInShape(const int32_t* shape, const int32_t* values, uint8_t* samples, int n) {
    for (int i = 0; i < n; ++i) {
        const uint8_t inside = static_cast<uint8_t>(-static_cast<int32_t>(shape[i] >= 1));
        samples[i] =
            static_cast<uint8_t>((static_cast<uint8_t>(values[i]) & inside) | (samples[i] & ~inside));
    }
}

}  // namespace

void ReconstructComponent(PhotoWorkState& state, int component) {
    // The reconstruction starts from the pyramid of the mask with every value of 1 or more taken as
    // 1; the shape stage writes only 0 and 1, so that is the shape pyramid itself.
    Plane<int32_t>& plane = state.transform_plane;
    for (int r = 0; r < kPlaneRows; ++r)
        KeepInShape(state.shape_pyramid[r].data(), state.coefficients[r].data(), plane[r].data(),
                    kPlaneColumns);
    for (int level = kShapeLevels; level >= 1; --level)
        SynthesiseLevel(state.synthesis_runs[level - 1], plane, level);
    for (int r = 0; r < kPictureRows; ++r) ClampToBytes(plane[r].data(), kPictureColumns);
    Plane<uint8_t>& samples = state.component_planes[component];
    for (int r = 0; r < kPlaneRows; ++r)
        StoreInShape(state.shape_mask[r].data(), plane[r].data(), samples[r].data(), kPlaneColumns);
}

}  // namespace card_photo
