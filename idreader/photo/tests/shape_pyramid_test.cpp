/*
 * Checks how a shape mask is decimated into a pyramid and which runs the synthesis is given to
 * work through. At each level the region's rows and then its columns are split into even samples
 * first and odd samples second; a lone odd sample moves to its even neighbour's place and leaves a
 * mark, 128 from a row pass and 129 from a column pass. StagesOf does this line by line with
 * DecimateShape1D and serves as the reference for BuildShapePyramid and for the runs that
 * PlanShape records.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "photo_harness.h"
#include "shape_plan.h"
#include "shape_pyramid.h"

namespace card_photo {
namespace {

struct LineCase {
    const char* name;
    ShapePass pass;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DecimateLine : public testing::TestWithParam<LineCase> {};

TEST_P(DecimateLine, SplitsAndMovesLoneOddSamples) {
    const LineCase& c = GetParam();
    // No expected line contains 0xFF, so a place that was never written shows up.
    std::vector<uint8_t> out(c.in.size(), 0xFF);
    DecimateShape1D(static_cast<int>(c.in.size()), c.in.data(), out.data(), c.pass);
    EXPECT_EQ(out, c.out);
}

// In the last case, samples 3 to 5 form a run of three and stay in their own halves, while the
// single sample 7 moves to the end of the even half and leaves 128. In ColumnPartnerHoldsRowMark
// the even neighbour already holds 128, so the 1 keeps its odd place.
INSTANTIATE_TEST_SUITE_P(
    Lines, DecimateLine,
    testing::Values(LineCase{"RowLoneOdd", ShapePass::kRow, {0, 1, 0, 0}, {1, 0, 128, 0}},
                    LineCase{"RowPair", ShapePass::kRow, {0, 1, 1, 0}, {0, 1, 1, 0}},
                    LineCase{"RowLoneEvenStays", ShapePass::kRow, {0, 0, 1, 0}, {0, 1, 0, 0}},
                    LineCase{"ColumnPartnerHoldsRowMark", ShapePass::kColumn, {128, 1, 0, 0}, {128, 0, 1, 0}},
                    LineCase{"ColumnLoneOdd", ShapePass::kColumn, {0, 1, 0, 0}, {1, 0, 129, 0}},
                    LineCase{"RowRunsOfOneAndThree",
                             ShapePass::kRow,
                             {1, 0, 0, 1, 1, 1, 0, 1},
                             {1, 0, 1, 1, 0, 1, 1, 128}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

std::map<std::pair<int, int>, int32_t> NonZero(const ShapePlane& plane) {
    std::map<std::pair<int, int>, int32_t> entries;
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c) {
            if (plane[r][c] != 0) entries[{r, c}] = plane[r][c];
        }
    }
    return entries;
}

TEST(ShapePyramid, LonePixelMovesToTheLowBandLeavingBothMarks) {
    auto mask = std::make_unique<ShapePlane>();
    auto pyramid = std::make_unique<ShapePlane>();
    (*mask)[1][1] = 1;
    BuildShapePyramid(*mask, *pyramid, kShapeLevels);
    // Row pass: (1,1) to (1,0), mark at (1,56); column pass: (1,0) to (0,0), mark at (64,0), and the
    // row mark goes with its column's odd half to (64,56). Levels 2 to 4 keep (0,0) where it is.
    const std::map<std::pair<int, int>, int32_t> expected = {{{0, 0}, 1}, {{64, 0}, 129}, {{64, 56}, 128}};
    EXPECT_EQ(NonZero(*pyramid), expected);
}

TEST(ShapePyramid, WholePictureHasAFullLowBandAndNoMarks) {
    auto mask = std::make_unique<ShapePlane>();
    for (int r = 0; r < kPictureRows; ++r) {
        // The picture starts at column 0, and keeping the even samples of such a run halves it,
        // rounding up: 102 columns become 51, 26, 13 and 7, which fills the low band's width.
        for (int c = 0; c < kPictureColumns; ++c) (*mask)[r][c] = 1;
    }
    auto pyramid = std::make_unique<ShapePlane>();
    BuildShapePyramid(*mask, *pyramid, kShapeLevels);
    // Values are asserted to be 0 or 1 before they are added, so the sum is a true count and a
    // mark cannot make up for missing pixels.
    int coefficients = 0;
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c) {
            const int32_t v = (*pyramid)[r][c];
            ASSERT_TRUE(v == 0 || v == 1) << r << "," << c;
            coefficients += v;
            if (r < 8 && c < 7) {
                ASSERT_EQ(v, 1) << r << "," << c;
            }
        }
    }
    // Decimation only moves samples: one coefficient per pixel.
    EXPECT_EQ(coefficients, kPictureRows * kPictureColumns);
}

TEST(ShapePyramid, CornerPixelReachesTheLowBandWithTwoMarksPerLevel) {
    auto mask = std::make_unique<ShapePlane>();
    (*mask)[127][111] = 1;
    auto pyramid = std::make_unique<ShapePlane>();
    BuildShapePyramid(*mask, *pyramid, kShapeLevels);
    // Both coordinates are odd at each level, 127, 63, 31, 15 and 111, 55, 27, 13, so the pixel
    // moves in both passes four times and ends at (7, 6) with eight marks behind it.
    const std::map<std::pair<int, int>, int32_t> expected = {
        {{7, 6}, 1},     {{15, 6}, 129},  {{15, 13}, 128},  {{31, 13}, 129},  {{31, 27}, 128},
        {{63, 27}, 129}, {{63, 55}, 128}, {{127, 55}, 129}, {{127, 111}, 128}};
    EXPECT_EQ(NonZero(*pyramid), expected);
}

// Masks that reach every edge of every level's region: blobs of all sizes, lone pixels and pairs at
// both parities, anywhere in the plane.
std::unique_ptr<ShapePlane> ScatteredMask(uint32_t seed) {
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto mask = std::make_unique<ShapePlane>();
    for (int blob = 0; blob < 60; ++blob) {
        const int r0 = static_cast<int>(next() % kPlaneRows), c0 = static_cast<int>(next() % kPlaneColumns);
        // The first 30 blobs have sides of 1 or 2, for lone samples and pairs; the others have
        // sides of up to 20. The loops below cut them off at the plane's edge.
        const int h = 1 + static_cast<int>(next() % (blob < 30 ? 2 : 20));
        const int w = 1 + static_cast<int>(next() % (blob < 30 ? 2 : 20));
        for (int r = r0; r < std::min(r0 + h, kPlaneRows); ++r) {
            for (int c = c0; c < std::min(c0 + w, kPlaneColumns); ++c) (*mask)[r][c] = 1;
        }
    }
    return mask;
}

// The pyramid's stages taken line by line: each level's region before its row pass and after it.
struct LineByLineStages {
    std::array<ShapePlane, kShapeLevels> before_rows;
    std::array<ShapePlane, kShapeLevels> after_rows;
    ShapePlane pyramid;
};

std::unique_ptr<LineByLineStages> StagesOf(const ShapePlane& mask) {
    auto stages = std::make_unique<LineByLineStages>();
    ShapePlane plane = mask;
    // Sized for a column, the longer of the two kinds of line, so one pair of buffers serves both
    // passes.
    std::array<uint8_t, kPlaneRows> in{};
    std::array<uint8_t, kPlaneRows> out{};
    for (int level = 1; level <= kShapeLevels; ++level) {
        const int rows = ShapeRegionRows(level);
        const int columns = ShapeRegionColumns(level);
        stages->before_rows[level - 1] = plane;
        // Rows come before columns, because the column pass has to see the row pass's marks: an
        // even neighbour holding 128 keeps a sample from moving.
        for (int r = 0; r < rows; ++r) {
            DecimateShape1D(columns, plane[r].data(), out.data(), ShapePass::kRow);
            std::copy_n(out.begin(), columns, plane[r].begin());
        }
        stages->after_rows[level - 1] = plane;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) in[r] = plane[r][c];
            DecimateShape1D(rows, in.data(), out.data(), ShapePass::kColumn);
            for (int r = 0; r < rows; ++r) plane[r][c] = out[r];
        }
    }
    stages->pyramid = plane;
    return stages;
}

TEST(ShapePyramid, IsTheLineByLineDecimation) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const std::unique_ptr<ShapePlane> mask = ScatteredMask(seed);
        auto pyramid = std::make_unique<ShapePlane>();
        BuildShapePyramid(*mask, *pyramid, kShapeLevels);
        EXPECT_EQ(*pyramid, StagesOf(*mask)->pyramid) << seed;
    }
}

using Run = std::array<int, 3>;  // line, start, end

// The runs of value 1 along each line of a plane's region, line by line.
std::vector<Run> RunsAlong(const ShapePlane& plane, int rows, int columns, bool along_columns) {
    std::vector<Run> runs;
    const int lines = along_columns ? columns : rows;
    const int length = along_columns ? rows : columns;
    for (int line = 0; line < lines; ++line) {
        // Only the value 1 counts: a 0 or a mark of 128 or 129 ends a run.
        const auto in = [&](int p) { return (along_columns ? plane[p][line] : plane[line][p]) == 1; };
        for (int p = 0; p < length;) {
            if (!in(p)) {
                ++p;
                continue;
            }
            const int start = p;
            while (p < length && in(p)) ++p;
            runs.push_back(
                {static_cast<uint8_t>(line), static_cast<uint8_t>(start), static_cast<uint8_t>(p)});
        }
    }
    return runs;
}

// The count says how many entries are in use; what lies behind them is not compared.
std::vector<Run> RunsOf(const PassRuns& runs) {
    std::vector<Run> list;
    for (int32_t i = 0; i < runs.count; ++i)
        list.push_back({runs.runs[i].line, runs.runs[i].start, runs.runs[i].end});
    return list;
}

// The synthesis undoes each pass: its column pass runs through the shape the row pass made, its
// row pass through the shape the level started from.
TEST(ShapePlan, SynthesisRunsAreThoseOfTheShapesThePyramidPassedThrough) {
    photo_test::PhotoHarness harness;
    PhotoWorkState& state = harness.state();
    for (uint32_t seed : {5u, 6u}) {
        const std::unique_ptr<ShapePlane> mask = ScatteredMask(seed);
        // The same state serves both seeds, so the second round also checks that PlanShape
        // replaces the runs of the first.
        state.shape_mask = *mask;
        state.whole_picture = false;
        PlanShape(state);
        const std::unique_ptr<LineByLineStages> stages = StagesOf(*mask);
        EXPECT_EQ(state.shape_pyramid, stages->pyramid);
        for (int level = 1; level <= kShapeLevels; ++level) {
            const int rows = ShapeRegionRows(level);
            const int columns = ShapeRegionColumns(level);
            // Index 0 is the column pass and index 1 the row pass: the pyramid did its columns
            // last, so undoing a level starts with them.
            EXPECT_EQ(RunsOf(state.synthesis_runs[level - 1][0]),
                      RunsAlong(stages->after_rows[level - 1], rows, columns, true))
                << "column pass, level " << level << ", seed " << seed;
            EXPECT_EQ(RunsOf(state.synthesis_runs[level - 1][1]),
                      RunsAlong(stages->before_rows[level - 1], rows, columns, false))
                << "row pass, level " << level << ", seed " << seed;
        }
    }
}

}  // namespace
}  // namespace card_photo
