#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "shape_pyramid.h"

namespace card_photo {
namespace {

struct LineCase {
    const char* name;
    ShapePass pass;
    std::vector<int32_t> in;
    std::vector<int32_t> out;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DecimateLine : public testing::TestWithParam<LineCase> {};

TEST_P(DecimateLine, SplitsAndMovesLoneOddSamples) {
    const LineCase& c = GetParam();
    std::vector<int32_t> out(c.in.size(), -1);
    DecimateShape1D(static_cast<int>(c.in.size()), c.in.data(), out.data(), c.pass);
    EXPECT_EQ(out, c.out);
}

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
        for (int c = 0; c < kPictureColumns; ++c) (*mask)[r][c] = 1;
    }
    auto pyramid = std::make_unique<ShapePlane>();
    BuildShapePyramid(*mask, *pyramid, kShapeLevels);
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
    const std::map<std::pair<int, int>, int32_t> expected = {
        {{7, 6}, 1},     {{15, 6}, 129},  {{15, 13}, 128},  {{31, 13}, 129},  {{31, 27}, 128},
        {{63, 27}, 129}, {{63, 55}, 128}, {{127, 55}, 129}, {{127, 111}, 128}};
    EXPECT_EQ(NonZero(*pyramid), expected);
}

}  // namespace
}  // namespace card_photo
