#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "forward_wavelet.h"
#include "inverse_wavelet.h"
#include "photo_harness.h"
#include "shape_decoder.h"
#include "shape_plan.h"

namespace card_photo {
namespace {

TEST(ScaleSqrt2, RoundsAsTheDecoderDoes) {
    const std::vector<int32_t> inputs = {-3, -2, -1, 0, 1, 2, 3};
    const std::vector<int32_t> times = {-5, -4, -2, 0, 1, 3, 4};
    const std::vector<int32_t> over = {-3, -2, -2, 0, 1, 1, 2};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(ScaleSqrt2(inputs[i], SqrtTwoScale::kTimes), times[i]) << inputs[i];
        EXPECT_EQ(ScaleSqrt2(inputs[i], SqrtTwoScale::kOver), over[i]) << inputs[i];
    }
}

TEST(ScaleSqrt2, ProductsWrapAt32Bits) {
    const int32_t large = std::numeric_limits<int32_t>::max();
    const int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(large) * 1448u);  // -1449
    EXPECT_EQ(ScaleSqrt2(large, SqrtTwoScale::kTimes), (static_cast<int64_t>(wrapped) - 512) >> 10);
    EXPECT_EQ(ScaleSqrt2(std::numeric_limits<int32_t>::min(), SqrtTwoScale::kOver), 0);
}

std::vector<int32_t> RandomLine(uint32_t seed, int magnitude) {
    std::vector<int32_t> line(kPlaneRows);
    for (int32_t& v : line) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(2 * magnitude + 1)) - magnitude;
    }
    return line;
}

TEST(Lift53, UnscaledAnalysisThenSynthesisIsTheIdentity) {
    for (int start = 0; start < 4; ++start) {
        for (int length = 2; length <= 21; ++length) {
            const std::vector<int32_t> source = RandomLine(static_cast<uint32_t>(start * 100 + length), 300);
            std::vector<int32_t> line = source;
            photo_kit::ForwardLift53(line.data(), start, start + length);
            InverseLift53(line.data(), start, start + length);
            EXPECT_EQ(line, source) << "start " << start << " length " << length;
        }
    }
}

TEST(Lift53, HugeValuesWrapWithoutFault) {
    std::vector<int32_t> line(16, std::numeric_limits<int32_t>::max());
    line[3] = std::numeric_limits<int32_t>::min();
    InverseLift53(line.data(), 1, 15);  // sanitizers watch the sums
    std::vector<int32_t> out(16);
    InverseLift53Segment(14, line.data(), 8, 0, out.data(), 2);
    SUCCEED();
}

TEST(InverseLift53Segment, TwoSamplesAreNotScaled) {
    const int32_t coefficients[4] = {9, 0, 5, 0};  // low at 0, high at 2
    std::vector<int32_t> out(4, -1);
    InverseLift53Segment(2, coefficients, 2, 0, out.data(), 0);
    EXPECT_EQ(out[0], 9 - 3);  // lo - floor((hi + 1) / 2)
    EXPECT_EQ(out[1], 5 + 6);  // hi + X[start]
    InverseLift53Segment(2, coefficients, 2, 0, out.data(), 1);
    EXPECT_EQ(out[2], 6);      // the low sample, now at start + 1
    EXPECT_EQ(out[1], 5 + 6);  // hi + X[start + 1]
}

TEST(InverseLift53Segment, OneSampleIsItsScaledLowCoefficientAtEitherParity) {
    const int32_t coefficients[2] = {100, 55};
    std::vector<int32_t> out(4, -1);
    InverseLift53Segment(1, coefficients, 1, 0, out.data(), 2);
    InverseLift53Segment(1, coefficients, 1, 0, out.data(), 3);
    EXPECT_EQ(out[2], 71);
    EXPECT_EQ(out[3], 71);
}

TEST(InverseSaDwtLine, WholeRowIsOneSegmentFromZero) {
    // The level-1 row of the whole picture: 102 samples of 112, decimated into 51 low and 51 high.
    std::vector<uint8_t> shape(112, 0);
    for (int k = 0; k < 51; ++k) shape[k] = shape[56 + k] = 1;
    const std::vector<int32_t> coefficients = RandomLine(5, 200);
    std::vector<int32_t> out(112, -1);
    std::vector<uint8_t> out_shape(112, 0xFF);
    InverseSaDwtLine(ShapePass::kRow, 112, coefficients.data(), shape.data(), out.data(), out_shape.data());
    std::vector<int32_t> expected(112, 0);
    InverseLift53Segment(102, coefficients.data(), 56, 0, expected.data(), 0);
    EXPECT_EQ(out, expected);
    for (int k = 0; k < 112; ++k) EXPECT_EQ(out_shape[k], k < 102 ? 1 : 0) << k;
}

TEST(InverseSaDwtLine, LoneSamplesComeBackToTheirPlaces) {
    std::vector<uint8_t> shape(8, 0);
    std::vector<int32_t> coefficients(8, 0);
    // Row pass: a lone sample moved from place 3 into the low half at 1, mark 128 at 4 + 1.
    shape[1] = 1;
    shape[5] = kMovedByRowPass;
    coefficients[1] = 100;
    std::vector<int32_t> out(8, -1);
    std::vector<uint8_t> out_shape(8, 0xFF);
    InverseSaDwtLine(ShapePass::kRow, 8, coefficients.data(), shape.data(), out.data(), out_shape.data());
    EXPECT_EQ(out_shape, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(out, (std::vector<int32_t>{0, 0, 0, 71, 0, 0, 0, 0}));

    // Column pass: an odd sample whose partner holds the row mark stayed in the high half; it is
    // rebuilt from the partner's place, which holds no coefficient.
    std::fill(shape.begin(), shape.end(), 0);
    shape[1] = kMovedByRowPass;
    shape[5] = 1;
    coefficients = {0, 0, 0, 0, 0, 90, 0, 0};
    InverseSaDwtLine(ShapePass::kColumn, 8, coefficients.data(), shape.data(), out.data(), out_shape.data());
    EXPECT_EQ(out_shape, (std::vector<uint8_t>{0, 0, kMovedByRowPass, 1, 0, 0, 0, 0}));
    EXPECT_EQ(out, (std::vector<int32_t>(8, 0)));
}

// A shaped picture's samples, its shape and its coefficients, reconstructed once.
class ShapedPicture : public testing::Test {
protected:
    void SetUp() override {
        for (int y = 0; y < kPlaneRows; ++y) {
            for (int x = 0; x < kPlaneColumns; ++x) {
                const bool inside = y < kPictureRows && x < kPictureColumns &&
                                    ((x - 50) * (x - 50) * 4 + (y - 60) * (y - 60) * 3 <= 4 * 1900 ||
                                     (x % 17 == 3 && y % 13 == 5));
                state.shape_mask[y][x] = inside ? 1 : 0;
                samples[y][x] = 60 + x + y / 2 + ((x / 9 + y / 7) % 2) * 12;
            }
        }
        state.coefficients = photo_kit::ForwardSaDwt(samples, state.shape_mask);
        state.whole_picture = false;
        PlanShape(state);
        PrepareReconstruction(state);
        ReconstructComponent(state, 1);
    }

    photo_test::PhotoHarness harness;
    PhotoWorkState& state = harness.state();
    std::unique_ptr<Plane<int32_t>> samples_plane = std::make_unique<Plane<int32_t>>();
    Plane<int32_t>& samples = *samples_plane;
};

// Forward then inverse, with the band scaling both ways: close to the samples, not exact.
TEST_F(ShapedPicture, ReconstructsCloselyAndLeavesTheOutsideAlone) {
    int largest = 0;
    for (int y = 0; y < kPlaneRows; ++y) {
        for (int x = 0; x < kPlaneColumns; ++x) {
            if (state.shape_mask[y][x] == 0) {
                ASSERT_EQ(state.component_planes[1][y][x], 0) << y << "," << x;
            } else {
                largest = std::max(largest, std::abs(state.component_planes[1][y][x] - samples[y][x]));
            }
        }
    }
    // The scaling by 1448/1024 and 724/1024 is close to, not exactly, its own inverse.
    EXPECT_LE(largest, 10);
    for (const auto& [y, x] : {std::pair{5, 3}, std::pair{18, 20}, std::pair{122, 88}}) {
        EXPECT_NEAR(state.component_planes[1][y][x], samples[y][x], 1) << "lone sample " << y << "," << x;
    }
}

// The 16-bit samples that most components take and the 32-bit ones that large coefficients need
// give the same bytes; a coefficient outside the shape takes no part in either.
TEST_F(ShapedPicture, SynthesisInEitherSampleSizeGivesTheSameBytes) {
    const Plane<uint8_t> in_16_bits = state.component_planes[1];
    ASSERT_EQ(state.shape_pyramid[kPlaneRows - 1][kPlaneColumns - 1], 0);
    for (const int32_t outside : {0, 40000, -40000, std::numeric_limits<int32_t>::min()}) {
        state.coefficients[kPlaneRows - 1][kPlaneColumns - 1] = outside;
        for (const bool short_samples : {true, false}) {
            AllowShortSamples(short_samples);
            PrepareReconstruction(state);
            ReconstructComponent(state, 1);
            EXPECT_EQ(state.component_planes[1], in_16_bits)
                << outside << (short_samples ? "" : " in 32 bits");
        }
    }
    AllowShortSamples(true);
}

// The component's reconstruction one line at a time through InverseSaDwtLine, in 32 bits: what every
// lane of the decoder's strips of lines must give.
Plane<uint8_t> ReconstructedLineByLine(const PhotoWorkState& state) {
    auto plane = std::make_unique<Plane<int32_t>>();
    auto shape = std::make_unique<ShapePlane>(state.shape_pyramid);
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c)
            (*plane)[r][c] = state.shape_pyramid[r][c] >= 1 ? state.coefficients[r][c] : 0;
    }
    std::vector<int32_t> line(kPlaneRows);
    std::vector<uint8_t> shape_line(kPlaneRows);
    std::vector<int32_t> out(kPlaneRows);
    std::vector<uint8_t> out_shape(kPlaneRows);
    for (int level = kShapeLevels; level >= 1; --level) {
        const int rows = kPlaneRows >> (level - 1);
        const int columns = kPlaneColumns >> (level - 1);
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                line[r] = (*plane)[r][c];
                shape_line[r] = (*shape)[r][c];
            }
            InverseSaDwtLine(ShapePass::kColumn, rows, line.data(), shape_line.data(), out.data(),
                             out_shape.data());
            for (int r = 0; r < rows; ++r) {
                (*plane)[r][c] = out[r];
                (*shape)[r][c] = out_shape[r];
            }
        }
        for (int r = 0; r < rows; ++r) {
            InverseSaDwtLine(ShapePass::kRow, columns, (*plane)[r].data(), (*shape)[r].data(), out.data(),
                             out_shape.data());
            std::copy_n(out.begin(), columns, (*plane)[r].begin());
            std::copy_n(out_shape.begin(), columns, (*shape)[r].begin());
        }
    }
    Plane<uint8_t> samples{};
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c) {
            const int32_t value = (*plane)[r][c];
            const bool in_picture = r < kPictureRows && c < kPictureColumns;
            if (state.shape_mask[r][c] >= 1)
                samples[r][c] = static_cast<uint8_t>(in_picture ? std::clamp(value, 0, 255) : value);
        }
    }
    return samples;
}

// Every path of the reconstruction, in 16-bit and in 32-bit samples.
template <typename Check>
void OnEveryPath(PhotoWorkState& state, Check&& check) {
    for (const bool wide_lanes : {true, false}) {
        for (const bool short_samples : {true, false}) {
            AllowWideLanes(wide_lanes);
            AllowShortSamples(short_samples);
            PrepareReconstruction(state);
            ReconstructComponent(state, 1);
            check(std::string(wide_lanes ? "wide lanes" : "SSE2") + (short_samples ? "" : ", 32 bits"));
        }
    }
    AllowWideLanes(true);
    AllowShortSamples(true);
}

// The shape's columns and rows carry runs of every length and place, several to a line: the lines are
// synthesised side by side in lanes that each keep to their own runs.
TEST_F(ShapedPicture, LinesSynthesisedSideBySideGiveWhatEachLineGivesAlone) {
    const Plane<uint8_t> expected = ReconstructedLineByLine(state);
    OnEveryPath(state,
                [&](const std::string& path) { EXPECT_EQ(state.component_planes[1], expected) << path; });
}

// Large coefficients at the corners of every band of a whole picture: the 16-bit samples are taken
// only where the band bounds show that nothing overflows, so both sample sizes give the same bytes.
TEST(SynthesisBounds, LargeCoefficientsAtEveryBandCornerGiveTheSameBytesInEitherSize) {
    photo_test::PhotoHarness harness;
    PhotoWorkState& state = harness.state();
    FillWholePicture(state.shape_mask);
    state.whole_picture = true;
    PlanShape(state);
    struct Band {
        int row_begin, row_end, column_begin, column_end;
    };
    std::vector<Band> bands = {{0, 8, 0, 7}};
    for (int level = kShapeLevels; level >= 1; --level) {
        const int rows = kPlaneRows >> (level - 1);
        const int columns = kPlaneColumns >> (level - 1);
        bands.push_back({0, rows / 2, columns / 2, columns});
        bands.push_back({rows / 2, rows, 0, columns / 2});
        bands.push_back({rows / 2, rows, columns / 2, columns});
    }
    for (const Band& band : bands) {
        // The corners of the band's places inside the shape.
        int top = kPlaneRows, bottom = -1, left = kPlaneColumns, right = -1;
        for (int r = band.row_begin; r < band.row_end; ++r) {
            for (int c = band.column_begin; c < band.column_end; ++c) {
                if (state.shape_pyramid[r][c] < 1) continue;
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
            }
        }
        ASSERT_GE(bottom, 0);
        for (const auto& [r, c] : {std::pair{top, left}, std::pair{top, right}, std::pair{bottom, left},
                                   std::pair{bottom, right}}) {
            for (const int32_t large : {30000, -32768, 70000}) {
                for (auto& row : state.coefficients) row.fill(0);
                state.coefficients[r][c] = large;
                AllowShortSamples(false);
                PrepareReconstruction(state);
                ReconstructComponent(state, 1);
                const Plane<uint8_t> in_32_bits = state.component_planes[1];
                AllowShortSamples(true);
                PrepareReconstruction(state);
                ReconstructComponent(state, 1);
                EXPECT_EQ(state.component_planes[1], in_32_bits) << large << " at " << r << "," << c;
            }
        }
    }
}

}  // namespace
}  // namespace card_photo
