/*
 * Checks the coefficient decoder against the test kit's encoder, on streams made from known
 * coefficients. A round trip sets a shape, fills places where its pyramid holds a coefficient,
 * encodes that plane, wraps the stream in a segment and compares the decoded plane with the
 * source. UseShape must come before FillRandom, which reads the pyramid it builds. Whole streams
 * have to decode exactly, cut ones to a prefix of the encoder's decisions. The remaining tests
 * cover refused top planes, the positions of the detail bands and the encoder's zerotree rules.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "coefficient_decoder.h"
#include "coefficient_encoder.h"
#include "photo_harness.h"
#include "shape_pyramid.h"

namespace card_photo {
namespace {

using Coefficients = Plane<int32_t>;

// A component segment as a record carries it: top plane, marker, then the stream followed by
// `padding` zeros, or cut after `keep` bytes as a record's byte budget cuts it.
CodedSegment ComponentSegment(int top_plane, const std::vector<uint8_t>& stream, int32_t keep,
                              int32_t padding = 0) {
    CodedSegment segment{};
    segment.data[0] = static_cast<uint8_t>(top_plane);
    segment.data[1] = 0x6F;
    // A stream of 700 bytes with keep 150 and no padding gives 150 bytes and a length of 152. The
    // capacity bound silently shortens a stream too long for the segment.
    const int32_t bytes =
        std::min({keep, static_cast<int32_t>(stream.size()), kSegmentCapacity - 2 - padding});
    std::copy(stream.begin(), stream.begin() + bytes, segment.data.begin() + 2);
    segment.length = bytes + 2 + padding;
    return segment;
}

struct Fixture {
    std::unique_ptr<PhotoWorkState> state = std::make_unique<PhotoWorkState>();
    // Value-initialised, so the places FillRandom passes over stay 0.
    std::unique_ptr<Coefficients> source = std::make_unique<Coefficients>();
};

// Random coefficients where the pyramid holds one, about one in `spread` of them nonzero.
void FillRandom(Fixture& f, int top_plane, int spread, uint32_t seed) {
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c) {
            // Advanced before the skip, so that the number drawn for a place depends on the seed
            // alone and not on the shape.
            seed = seed * 1664525u + 1013904223u;
            if (f.state->shape_pyramid[r][c] != 1 || (seed >> 8) % static_cast<uint32_t>(spread) != 0)
                continue;
            // The top bit is drawn from planes 0 to top_plane and the bits below it from the seed:
            // bits = 3 gives a magnitude of 8 to 15. A magnitude is therefore at least 1 and has
            // no bit above top_plane; with a top plane of 30 it still fits an int32_t.
            const int bits = static_cast<int>((seed >> 20) % static_cast<uint32_t>(top_plane + 1));
            const int32_t magnitude =
                (int32_t{1} << bits) | static_cast<int32_t>((seed >> 3) & ((1u << bits) - 1));
            (*f.source)[r][c] = (seed & 1) != 0 ? -magnitude : magnitude;
        }
    }
}

void UseShape(Fixture& f, const std::function<bool(int x, int y)>& inside) {
    for (int y = 0; y < kPlaneRows; ++y) {
        for (int x = 0; x < kPlaneColumns; ++x) {
            f.state->shape_mask[y][x] = y < kPictureRows && x < kPictureColumns && inside(x, y) ? 1 : 0;
        }
    }
    BuildShapePyramid(f.state->shape_mask, f.state->shape_pyramid, kShapeLevels);
    ClassifyPlaces(f.state->shape_pyramid, f.state->place_kinds);
}

struct RoundTripCase {
    const char* name;
    std::function<bool(int x, int y)> inside;
    int top_plane;
    int spread;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CoefficientRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CoefficientRoundTrip, UntruncatedStreamsDecodeExactly) {
    const RoundTripCase& c = GetParam();
    for (uint32_t seed : {1u, 2u, 3u}) {
        Fixture f;
        UseShape(f, c.inside);
        FillRandom(f, c.top_plane, c.spread, seed);
        const std::vector<uint8_t> stream =
            photo_kit::EncodeCoefficients(*f.source, f.state->shape_pyramid, c.top_plane);
        // ComponentSegment would cut a longer stream without a word, and the exact comparison
        // below would then fail because of the fixture.
        ASSERT_LT(stream.size(), 1000u) << "the fixture must fit a segment, seed " << seed;
        const CodedSegment segment =
            ComponentSegment(c.top_plane, stream, static_cast<int32_t>(stream.size()), 8);
        ASSERT_EQ(DecodeComponentCoefficients(*f.state, segment), std::nullopt);
        for (int r = 0; r < kPlaneRows; ++r) {
            for (int col = 0; col < kPlaneColumns; ++col) {
                ASSERT_EQ(f.state->coefficients[r][col], (*f.source)[r][col])
                    << r << "," << col << " seed " << seed;
            }
        }
    }
}

// In TopPlaneZero every nonzero coefficient is 1 or -1. The pixels of ScatteredPixels have no
// neighbour in their row or column. Column 33 is a lone sample in each row: the first row pass
// moves it to column 16 and leaves a mark at 56 + 16 = 72. A spread of 1 makes every coefficient
// of the pyramid nonzero, and LargestTopPlane, with nine pixels, draws top bits up to the highest
// plane allowed.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CoefficientRoundTrip,
    testing::Values(
        RoundTripCase{"TopPlaneZero", [](int, int) { return true; }, 0, 30},
        RoundTripCase{"WholePicture", [](int, int) { return true; }, 6, 40},
        RoundTripCase{
            "Ellipse",
            [](int x, int y) { return (x - 50) * (x - 50) * 9 + (y - 60) * (y - 60) * 5 <= 9 * 1800; }, 9,
            30},
        RoundTripCase{"ScatteredPixels", [](int x, int y) { return (x * 7 + y * 3) % 11 == 0; }, 4, 6},
        RoundTripCase{"NarrowColumn", [](int x, int) { return x == 33; }, 12, 1},
        RoundTripCase{"LargestTopPlane", [](int x, int y) { return x < 3 && y < 3; }, kMaxTopPlane, 1}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Accepts truth with its lowest q bits cleared, for some q. For a truth of -13 that is -13, -12
// and -8, besides 0 for a coefficient not found yet; -10 is rejected, and so is anything but 0 for
// a truth of 0.
bool IsTruncationOf(int32_t decoded, int32_t truth) {
    if (decoded == 0) return true;
    if ((decoded < 0) != (truth < 0)) return false;
    for (int q = 0; q < 31; ++q) {
        if (((std::abs(truth) >> q) << q) == std::abs(decoded)) return true;
    }
    return false;
}

// A stream cut as a record's byte budget cuts it keeps what was decoded before its end: each
// coefficient is its source value with some low magnitude bits not yet decoded, and a longer cut
// never finds fewer coefficients.
TEST(CoefficientTruncation, CutStreamsDecodeToTruncatedValues) {
    Fixture f;
    UseShape(f, [](int x, int y) { return (x - 50) * (x - 50) + (y - 62) * (y - 62) <= 45 * 45; });
    FillRandom(f, 8, 4, 99);
    const std::vector<uint8_t> stream = photo_kit::EncodeCoefficients(*f.source, f.state->shape_pyramid, 8);
    // Longer than the longest cut of 399, so that each cut really drops bytes.
    ASSERT_GT(stream.size(), 400u);
    int previous_found = -1;
    for (int32_t keep : {0, 1, 5, 40, 150, 300, 399}) {
        ASSERT_EQ(DecodeComponentCoefficients(*f.state, ComponentSegment(8, stream, keep)), std::nullopt);
        int found = 0;
        for (int r = 0; r < kPlaneRows; ++r) {
            for (int c = 0; c < kPlaneColumns; ++c) {
                ASSERT_TRUE(IsTruncationOf(f.state->coefficients[r][c], (*f.source)[r][c]))
                    << "cut " << keep << " at " << r << "," << c << ": " << f.state->coefficients[r][c]
                    << " of " << (*f.source)[r][c];
                found += f.state->coefficients[r][c] != 0 ? 1 : 0;
            }
        }
        EXPECT_GE(found, previous_found) << keep;
        previous_found = found;
    }
}

int64_t MagnitudeSum(const Coefficients& plane) {
    int64_t sum = 0;
    for (const auto& row : plane) {
        for (int32_t v : row) sum += std::abs(v);
    }
    return sum;
}

// Literally a prefix: some count of the encoder's first decisions rebuilds exactly what the decoder
// holds after a cut. Decisions only ever add magnitude, so the count is searched by its sum. Cuts after
// 280, 400 and 660 bytes end this stream amid a refinement pass.
TEST(CoefficientTruncation, CutStreamsDecodeAPrefixOfTheDecisions) {
    Fixture f;
    UseShape(f, [](int x, int y) { return (x - 40) * (x - 40) + (y - 50) * (y - 50) <= 20 * 20; });
    FillRandom(f, 7, 2, 7);
    const std::vector<uint8_t> stream = photo_kit::EncodeCoefficients(*f.source, f.state->shape_pyramid, 7);
    auto after = [&](std::size_t decisions) {
        return photo_kit::CoefficientsAfter(*f.source, f.state->shape_pyramid, 7, decisions);
    };
    for (int32_t keep : {3, 20, 100, 250, 280, 400, 660, static_cast<int32_t>(stream.size()) - 2}) {
        ASSERT_EQ(DecodeComponentCoefficients(*f.state, ComponentSegment(7, stream, keep)), std::nullopt);
        const int64_t target = MagnitudeSum(f.state->coefficients);
        // Finds the smallest count whose sum reaches the target: counts below low have too small a
        // sum, and high moves only to counts that reach it.
        std::size_t low = 0;
        std::size_t high = 1 << 16;
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (MagnitudeSum(after(middle)) < target) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        bool found = false;
        for (std::size_t d = low; !found; ++d) {
            const Coefficients candidate = after(d);
            // Decisions that add no magnitude leave the sum unchanged, so several counts can share
            // it; once the sum differs, no later count can match.
            if (MagnitudeSum(candidate) != target) break;
            found = candidate == f.state->coefficients;
        }
        EXPECT_TRUE(found) << "cut after " << keep << " of " << stream.size() << " bytes";
    }
}

// The component before leaves its coefficients in the plane; none of them may show through.
TEST(CoefficientTruncation, SegmentEndingAtOnceLeavesEveryCoefficientZero) {
    Fixture f;
    UseShape(f, [](int, int) { return true; });
    const std::vector<uint8_t> earlier = photo_test::SampleComponentStream(3);
    ASSERT_EQ(DecodeComponentCoefficients(*f.state, ComponentSegment(9, earlier, 200, 8)), std::nullopt);
    // Makes sure that the first decode found something; otherwise the zeros checked below would
    // prove nothing.
    ASSERT_GT(f.state->significance_list.count, 0);
    CodedSegment segment{};
    segment.data[0] = 5;
    segment.data[1] = 0x6F;
    segment.length = 2;
    ASSERT_EQ(DecodeComponentCoefficients(*f.state, segment), std::nullopt);
    for (const auto& row : f.state->coefficients) {
        for (int32_t v : row) ASSERT_EQ(v, 0);
    }
}

TEST(CoefficientTopPlane, AboveThirtyIsRefusedWithTheMarkerMessage) {
    Fixture f;
    UseShape(f, [](int, int) { return true; });
    // Only the first byte differs in kind from an accepted segment, as ComponentSegment writes the
    // same marker each time. Bit 31 would be the sign bit of an int32_t coefficient.
    EXPECT_EQ(DecodeComponentCoefficients(*f.state, ComponentSegment(kMaxTopPlane + 1, {0x12, 0x34}, 2, 8)),
              PhotoMessage::kMissingMarker);
    EXPECT_EQ(DecodeComponentCoefficients(*f.state, ComponentSegment(255, {0x12, 0x34}, 2, 8)),
              PhotoMessage::kMissingMarker);
}

// Level l leaves a low part of 128 >> l rows and 112 >> l columns: 8 x 7 at level 4, 64 x 56 at
// level 1. Orientation 1 lies right of it, 2 below it and 3 diagonally, so each offset is one of
// these sizes or 0.
TEST(DetailBands, LieWhereTheDecompositionPutsThem) {
    const DetailBand level4[] = {DetailBandOf(4, 1), DetailBandOf(4, 2), DetailBandOf(4, 3)};
    EXPECT_EQ(level4[0].first_row, 0);
    EXPECT_EQ(level4[0].first_column, 7);
    EXPECT_EQ(level4[1].first_row, 8);
    EXPECT_EQ(level4[1].first_column, 0);
    EXPECT_EQ(level4[2].first_row, 8);
    EXPECT_EQ(level4[2].first_column, 7);
    const DetailBand level1 = DetailBandOf(1, 3);
    EXPECT_EQ(level1.first_row, 64);
    EXPECT_EQ(level1.first_column, 56);
    EXPECT_EQ(level1.rows, 64);
    EXPECT_EQ(level1.columns, 56);
}

// The zerotree rules as the kit's encoder applies them; the round trips above hold the decoder to them.
class Ancestry : public testing::Test {
protected:
    void SetUp() override {
        for (auto& row : *states) row.fill(kNotCoded);
    }
    bool AncestorMarked(int level, int r, int c) { return photo_kit::AncestorMarked(*states, level, r, c); }
    bool DescendantInShape(int level, int r, int c) {
        return photo_kit::DescendantInShape(f.state->shape_pyramid, level, r, c);
    }
    std::unique_ptr<Coefficients> states = std::make_unique<Coefficients>();
    Fixture f;
};

// A place's parent is at half its row and column: (0, 14) and (1, 15) both come from (0, 7), while
// (2, 14) comes from (1, 7), which is not coded.
TEST_F(Ancestry, ZerotreeParentHidesItsChildren) {
    (*states)[0][7] = kZerotreeRoot;  // level 4, orientation 1
    EXPECT_TRUE(AncestorMarked(3, 0, 14));
    EXPECT_TRUE(AncestorMarked(3, 1, 15));
    EXPECT_FALSE(AncestorMarked(3, 2, 14));
    EXPECT_FALSE(AncestorMarked(4, 0, 7));  // level 4 has no parent
}

TEST_F(Ancestry, WalkSkipsAncestorsNotCodedInThisPlane) {
    // Level-2 place (0, 56) has its level-3 parent at (0, 28) and level-4 grandparent at (0, 14).
    const std::pair<int32_t, bool> grandparents[] = {{kZerotreeRoot, true},
                                                     {kEmptyZerotreeRoot, true},
                                                     {kIsolatedZero, false},
                                                     {kBecamePositive, false},
                                                     {kEmptyDescendantsCoded, false}};
    for (const auto& [decision, marked] : grandparents) {
        (*states)[0][14] = decision;
        EXPECT_EQ(AncestorMarked(2, 0, 56), marked) << decision;
    }
    (*states)[0][28] = kIsolatedZero;  // the nearest coded ancestor decides
    (*states)[0][14] = kZerotreeRoot;
    EXPECT_FALSE(AncestorMarked(2, 0, 56));
}

TEST_F(Ancestry, DescendantsCountOnlyWhereACoefficientExists) {
    EXPECT_FALSE(DescendantInShape(1, 64, 56));
    // The children of (1, 15) are rows 2 to 3 of columns 30 to 31; a pass's mark there is not a
    // coefficient.
    f.state->shape_pyramid[2][30] = kMovedByRowPass;
    EXPECT_FALSE(DescendantInShape(2, 1, 15));
    f.state->shape_pyramid[3][31] = 1;
    EXPECT_TRUE(DescendantInShape(2, 1, 15));
    // Two levels down, (0, 7) covers rows 0 to 3 and (1, 7) rows 4 to 7, so only the first reaches
    // (3, 31).
    EXPECT_TRUE(DescendantInShape(4, 0, 7));  // two levels further down
    EXPECT_FALSE(DescendantInShape(4, 1, 7));
}

}  // namespace
}  // namespace card_photo
