#include "geometry.h"

#include <gtest/gtest.h>

#include <random>

#include "../geometry_tables.h"
#include "frame_fixture.h"
#include "simd_paths.h"

namespace kestrane::image {
namespace {

using testing::Frame;
using testing::MakeFrame;
using testing::MakeSensorBuffer;
using testing::Pixel;

// The correction on each instruction-set path must give the same bytes.
class CorrectGeometryOnEachPath : public testing::OnEachSimdPath {};
INSTANTIATE_ON_EACH_SIMD_PATH(CorrectGeometryOnEachPath);

struct TableRow {
    int row;
    int sourceRow, weight, step, start;
};

TEST(GeometryTables, MatchTheKnownRows) {
    const TableRow rows[] = {
        {0, 0, 8, 944, 10834},     {1, 0, 4, 944, 10804},   {2, 1, 7, 944, 10773},
        {3, 1, 2, 945, 10743},     {100, 62, 3, 966, 7818}, {180, 114, 5, 984, 5404},
        {300, 194, 3, 1010, 1785}, {358, 234, 4, 1023, 35}, {359, 235, 7, 1023, 5},
    };
    for (const TableRow& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(kGeometrySourceRow[r.row], r.sourceRow);
        EXPECT_EQ(kGeometryWeight[r.row], r.weight);
        EXPECT_EQ(kGeometryStep[r.row], r.step);
        EXPECT_EQ(kGeometryStart[r.row], r.start);
    }
}

TEST(GeometryTables, StretchMonotonically) {
    for (int i = 1; i < kFrameHeight; ++i) {
        SCOPED_TRACE(i);
        const int before = kGeometrySourceRow[i - 1] * 8 + 8 - kGeometryWeight[i - 1];
        EXPECT_LT(before, kGeometrySourceRow[i] * 8 + 8 - kGeometryWeight[i]);
        EXPECT_LE(kGeometryStep[i - 1], kGeometryStep[i]);
        EXPECT_GT(kGeometryStart[i - 1], kGeometryStart[i]);
    }
}

// Sensor column of output pixel (i, j), and its fraction in eighths.
int SourceColumn(int i, int j) { return (j * kGeometryStep[i] + kGeometryStart[i]) >> 10; }
int ColumnEighths(int i, int j) { return ((j * kGeometryStep[i] + kGeometryStart[i]) >> 7) & 7; }

// Rows 1 and 2 read bytes that the correction itself has already replaced
// (see InPlaceOrderShapesRowsOneAndTwo): only a constant source predicts them.
constexpr int kFirstPlainRow = 3;

struct Pattern {
    const char* name;
    int firstRow;
    std::uint8_t (*sensor)(int r, int x);
    int (*expected)(int i, int j);
};

const Pattern kPatterns[] = {
    {"constant", 1, [](int, int) -> std::uint8_t { return 77; }, [](int, int) { return 77; }},
    // A value equal to the sensor row number comes back as the upper source row.
    {"row number", kFirstPlainRow, [](int r, int) { return static_cast<std::uint8_t>(r); },
     [](int i, int) { return int{kGeometrySourceRow[i]}; }},
    // A value equal to the sensor column comes back as the sampled column.
    {"column number", kFirstPlainRow, [](int, int x) { return static_cast<std::uint8_t>(x); },
     [](int i, int j) { return SourceColumn(i, j); }},
    // Black even rows, white odd rows: the vertical weights alone decide.
    {"alternating rows", kFirstPlainRow, [](int r, int) -> std::uint8_t { return r % 2 ? 255 : 0; },
     [](int i, int) {
         const int w = kGeometryWeight[i];
         return kGeometrySourceRow[i] % 2 ? 255 * w >> 3 : 255 * (8 - w) >> 3;
     }},
    // Black even columns, white odd columns: the horizontal fraction alone decides.
    {"alternating columns", kFirstPlainRow, [](int, int x) -> std::uint8_t { return x % 2 ? 255 : 0; },
     [](int i, int j) {
         const int f = ColumnEighths(i, j);
         return SourceColumn(i, j) % 2 ? 255 * (8 - f) >> 3 : 255 * f >> 3;
     }},
};

TEST_P(CorrectGeometryOnEachPath, PatternsComeOutAsTheTablesSay) {
    for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        auto frame = MakeSensorBuffer(p.sensor);
        CorrectGeometry(*frame);
        int mismatches = 0;
        for (int i = p.firstRow; i < kFrameHeight; ++i) {
            for (int j = 0; j < kFrameWidth; ++j) {
                if (Pixel(*frame, i, j) != p.expected(i, j) && ++mismatches <= 5) {
                    ADD_FAILURE() << "row " << i << " column " << j << ": " << int{Pixel(*frame, i, j)}
                                  << ", expected " << p.expected(i, j);
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_P(CorrectGeometryOnEachPath, LeavesRowZeroAsItWas) {
    auto frame = MakeSensorBuffer([](int r, int x) { return static_cast<std::uint8_t>(r * 31 + x * 7); });
    const Frame before = *frame;
    CorrectGeometry(*frame);
    for (int j = 0; j < kFrameWidth; ++j) EXPECT_EQ(Pixel(*frame, 0, j), before[j]) << j;
}

// Sensor row 1 black, everything else white. Read from an untouched copy,
// row 1 (sensor rows 0 and 1 at 4/8 each) would be 127 throughout and row 2
// (sensor rows 1 and 2 at 7/8 and 1/8) 31 throughout. In place, from column
// 148 of row 1 and column 161 of row 2 on, a row's lower sensor row has
// already been overwritten by that row's own earlier columns, and each such
// column feeds the next: row 1 brightens to 254 at its right end and row 2
// darkens to 0.
TEST_P(CorrectGeometryOnEachPath, InPlaceOrderShapesRowsOneAndTwo) {
    auto frame = MakeSensorBuffer([](int r, int) -> std::uint8_t { return r == 1 ? 0 : 255; });
    CorrectGeometry(*frame);
    EXPECT_EQ(Pixel(*frame, 1, 0), 127);
    EXPECT_EQ(Pixel(*frame, 1, 255), 254);
    EXPECT_EQ(Pixel(*frame, 2, 0), 31);
    EXPECT_EQ(Pixel(*frame, 2, 255), 0);
    EXPECT_EQ(Pixel(*frame, 3, 0), 191);  // rows 1 and 2 at 2/8 and 6/8, untouched
    EXPECT_EQ(Pixel(*frame, 0, 0), 255);
}

// The correction pixel by pixel in the written order, straight from its
// definition: the fast correction must give the same bytes on any input.
void CorrectGeometryOneByOne(Frame& buf) {
    for (int i = kFrameHeight - 1; i >= 1; --i) {
        const int r = kGeometrySourceRow[i];
        const int wy = kGeometryWeight[i];
        for (int j = 0; j < kFrameWidth; ++j) {
            const std::uint32_t a = j * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i];
            const int x = a >> 10;
            const int fx = (a >> 7) & 7;
            const int p = buf[r * kSensorStride + x], q = buf[r * kSensorStride + x + 1];
            const int rr = buf[(r + 1) * kSensorStride + x], s = buf[(r + 1) * kSensorStride + x + 1];
            buf[i * kFrameWidth + j] = static_cast<std::uint8_t>(
                (p * (8 - fx) * wy + q * fx * wy + rr * (8 - fx) * (8 - wy) + s * fx * (8 - wy)) >> 6);
        }
    }
}

TEST_P(CorrectGeometryOnEachPath, MatchesThePixelByPixelBlendOnRandomBuffers) {
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        auto buffer = MakeFrame(0);
        // Full-range noise, and extremes only (the largest sums and differences).
        for (std::uint8_t& b : *buffer) {
            b = static_cast<std::uint8_t>(random() >> 24);
            if (round % 2) b = b & 1 ? 255 : 0;
        }
        auto expected = std::make_unique<Frame>(*buffer);
        CorrectGeometryOneByOne(*expected);
        CorrectGeometry(*buffer);
        ASSERT_TRUE(*buffer == *expected) << round;
    }
}

TEST(CopyRowTwoOverTopRows, RowsZeroAndOneBecomeRowTwo) {
    auto frame = MakeSensorBuffer([](int r, int x) { return static_cast<std::uint8_t>(r * 31 + x * 7); });
    const Frame before = *frame;
    CopyRowTwoOverTopRows(*frame);
    for (int j = 0; j < kFrameWidth; ++j) {
        EXPECT_EQ(Pixel(*frame, 0, j), before[2 * kFrameWidth + j]);
        EXPECT_EQ(Pixel(*frame, 1, j), before[2 * kFrameWidth + j]);
    }
    EXPECT_TRUE(std::equal(frame->begin() + 2 * kFrameWidth, frame->end(), before.begin() + 2 * kFrameWidth));
}

}  // namespace
}  // namespace kestrane::image
