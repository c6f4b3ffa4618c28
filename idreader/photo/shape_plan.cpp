#include "shape_plan.h"

#include <emmintrin.h>

#include <algorithm>

#include "coefficient_decoder.h"
#include "shape_decoder.h"
#include "shape_pyramid.h"

namespace card_photo {
namespace {

static_assert(kSynthesisLevels == kShapeLevels);

constexpr int kColumnPass = 0;
constexpr int kRowPass = 1;

// One bit per place of a line, the places in the shape (value 1) set; a line has at most 128 places.
struct LineBits {
    uint64_t low;
    uint64_t high;
};

// Places 0 to count - 1 of a plane row.
LineBits InShape(const uint8_t* row, int count) {
    LineBits bits = {0, 0};
    for (int c = 0; c < count; c += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
        const uint64_t group = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(1))));
        if (c < 64) {
            bits.low |= group << c;
        } else {
            bits.high |= group << (c - 64);
        }
    }
    if (count < 64) {
        bits.low &= (uint64_t{1} << count) - 1;
    } else if (count < 128) {
        bits.high &= (uint64_t{1} << (count - 64)) - 1;
    }
    return bits;
}

LineBits AndNot(LineBits a, LineBits b) { return {a.low & ~b.low, a.high & ~b.high}; }
LineBits ShiftedUp(LineBits a) { return {a.low << 1, a.high << 1 | a.low >> 63}; }

// Calls f with each set bit's place, lowest first.
template <typename F>
void ForEachPlace(LineBits bits, F f) {
    for (uint64_t low = bits.low; low != 0; low &= low - 1) f(__builtin_ctzll(low));
    for (uint64_t high = bits.high; high != 0; high &= high - 1) f(64 + __builtin_ctzll(high));
}

ShapeRun RunOf(int line, int start, int end) {
    return {static_cast<uint8_t>(line), static_cast<uint8_t>(start), static_cast<uint8_t>(end)};
}

// The runs of each row of the level's region, row by row.
void FindRowRuns(const ShapePlane& shape, int level, PassRuns& runs) {
    runs.count = 0;
    for (int r = 0; r < ShapeRegionRows(level); ++r) {
        const LineBits bits = InShape(shape[r].data(), ShapeRegionColumns(level));
        // A run starts where a place is in and the one before it is not, and ends where a place is
        // out and the one before it in; the ends include the place after the region's last.
        const LineBits starts = AndNot(bits, ShiftedUp(bits));
        const LineBits ends = AndNot(ShiftedUp(bits), bits);
        int32_t first = runs.count;
        ForEachPlace(starts, [&](int start) { runs.runs[runs.count++] = RunOf(r, start, 0); });
        ForEachPlace(ends, [&](int end) { runs.runs[first++].end = static_cast<uint8_t>(end); });
    }
}

// The runs of each column of the level's region, column by column: the region is walked row by row,
// and the runs of each column are kept apart until the end.
void FindColumnRuns(const ShapePlane& shape, int level, ColumnRunBuckets& buckets, PassRuns& runs) {
    const int rows = ShapeRegionRows(level);
    const int columns = ShapeRegionColumns(level);
    std::fill_n(buckets.counts.begin(), columns, uint8_t{0});
    LineBits previous = {0, 0};
    for (int r = 0; r <= rows; ++r) {
        const LineBits bits = r < rows ? InShape(shape[r].data(), columns) : LineBits{0, 0};
        ForEachPlace(AndNot(bits, previous),
                     [&](int c) { buckets.runs[c][buckets.counts[c]] = RunOf(c, r, 0); });
        ForEachPlace(AndNot(previous, bits),
                     [&](int c) { buckets.runs[c][buckets.counts[c]++].end = static_cast<uint8_t>(r); });
        previous = bits;
    }
    runs.count = 0;
    for (int c = 0; c < columns; ++c) {
        std::copy_n(buckets.runs[c].begin(), buckets.counts[c], runs.runs.begin() + runs.count);
        runs.count += buckets.counts[c];
    }
}

// The synthesis undoes the decimation level by level, so the shapes it runs through are those the
// pyramid passed through: a level's column pass gives what its row pass made, and its row pass what
// the level started from.
void MakePlan(const ShapePlane& mask, ShapePlanWork& work, ShapePlane& pyramid, Plane<uint8_t>& place_kinds,
              SynthesisRuns& synthesis_runs) {
    pyramid = mask;
    for (int level = 1; level <= kShapeLevels; ++level) {
        FindRowRuns(pyramid, level, synthesis_runs[level - 1][kRowPass]);
        DecimateShapeRows(pyramid, work.rows_done, level);
        FindColumnRuns(work.rows_done, level, work.buckets, synthesis_runs[level - 1][kColumnPass]);
        DecimateShapeColumns(work.rows_done, pyramid, level);
    }
    ClassifyPlaces(pyramid, place_kinds);
}

struct ShapePlan {
    ShapePlane pyramid;
    Plane<uint8_t> place_kinds;
    SynthesisRuns synthesis_runs;
};

// Static, as all of the decoder's storage: made on first use, never allocated.
const ShapePlan& WholePicturePlan() {
    static ShapePlan plan;
    static ShapePlane mask;
    static ShapePlanWork work;
    static const bool made = [] {
        FillWholePicture(mask);
        MakePlan(mask, work, plan.pyramid, plan.place_kinds, plan.synthesis_runs);
        return true;
    }();
    static_cast<void>(made);
    return plan;
}

}  // namespace

void PlanShape(PhotoWorkState& state) {
    if (!state.whole_picture) {
        MakePlan(state.shape_mask, state.shape_plan_work, state.shape_pyramid, state.place_kinds,
                 state.synthesis_runs);
        return;
    }
    const ShapePlan& plan = WholePicturePlan();
    state.shape_pyramid = plan.pyramid;
    state.place_kinds = plan.place_kinds;
    for (int level = 0; level < kSynthesisLevels; ++level) {
        for (int pass = 0; pass < 2; ++pass) {
            const PassRuns& from = plan.synthesis_runs[level][pass];
            PassRuns& to = state.synthesis_runs[level][pass];
            to.count = from.count;
            std::copy_n(from.runs.begin(), from.count, to.runs.begin());
        }
    }
}

}  // namespace card_photo
