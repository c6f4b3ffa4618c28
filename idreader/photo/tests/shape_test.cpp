/*
 * Runs kit-encoded shape streams through DecodeShape and checks the outcome left in the work
 * state: chain, mask and background, or the message returned on refusal. Decode in the fixture
 * stores the stream, restarts the arithmetic decoder and returns std::nullopt when the shape was
 * accepted. The state belongs to the fixture and outlives a single Decode call, so tests plant
 * marker values in it beforehand and then see what the decoder overwrote. One test writes its
 * symbols by hand, so that the decoder is not checked against the kit's own direction mapping
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "photo_harness.h"
#include "qm_encoder.h"
#include "shape_decoder.h"
#include "shape_encoder.h"
#include "symbol_encoder.h"

namespace card_photo {
namespace {

using photo_kit::ShapeDescription;

class ShapeDecoding : public testing::Test {
protected:
    // The segment has to be in the state before QmInitDecoder, which reads from it starting at
    // position 1. DecodeShape then continues with that same decoder.
    std::optional<PhotoMessage> Decode(const std::vector<uint8_t>& stream) {
        state().shape_segment = photo_test::ShapeSegmentFrom(stream);
        QmInitDecoder(state().decoder, state().shape_segment, 1);
        return DecodeShape(state());
    }
    PhotoWorkState& state() { return harness_.state(); }

private:
    photo_test::PhotoHarness harness_;
};

// The predicate is asked only about picture pixels. The rest of the larger plane stays 0 from the
// value initialisation, which the outline tests rely on when they compare whole planes.
ShapePlane MaskOf(const std::function<bool(int x, int y)>& inside) {
    ShapePlane mask{};
    for (int y = 0; y < kPictureRows; ++y) {
        for (int x = 0; x < kPictureColumns; ++x) mask[y][x] = inside(x, y) ? 1 : 0;
    }
    return mask;
}

struct OutlineCase {
    const char* name;
    std::function<bool(int x, int y)> inside;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class ShapeOutlines : public ShapeDecoding, public testing::WithParamInterface<OutlineCase> {};

TEST_P(ShapeOutlines, DecodeToTheEncodedMask) {
    const ShapePlane mask = MaskOf(GetParam().inside);
    ShapeDescription shape;
    shape.background = {12, 34, 56};
    // Flag 1 selects the chain; with another value the chain would be ignored and the whole
    // picture marked.
    shape.flag = 1;
    shape.chain = photo_kit::TraceOutline(mask);
    ASSERT_EQ(Decode(photo_kit::EncodeShape(shape)), std::nullopt);
    EXPECT_EQ(state().background_colour, (std::array<uint8_t, 3>{12, 34, 56}));
    EXPECT_EQ(state().chain.length, static_cast<int32_t>(shape.chain.directions.size()));
    for (int y = 0; y < kPlaneRows; ++y) {
        for (int x = 0; x < kPlaneColumns; ++x) {
            ASSERT_EQ(state().shape_mask[y][x], mask[y][x]) << "row " << y << " column " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ShapeOutlines,
    testing::Values(
        OutlineCase{"Square", [](int x, int y) { return x >= 20 && x < 60 && y >= 30 && y < 70; }},
        OutlineCase{"Diamond", [](int x, int y) { return std::abs(x - 50) + std::abs(y - 60) <= 30; }},
        OutlineCase{"Ellipse",
                    [](int x, int y) {
                        // The ellipse equation multiplied through by both squared radii, 45 across
                        // and 60 down, to stay in integers. At y = 62, x = 96 gives exactly the
                        // limit and is inside, while x = 97 is outside.
                        return (x - 51) * (x - 51) * 60 * 60 + (y - 62) * (y - 62) * 45 * 45 <=
                               45 * 45 * 60 * 60;
                    }},
        OutlineCase{"WholePictureAsChain", [](int, int) { return true; }},
        OutlineCase{"SinglePixelAtTheCorner", [](int x, int y) { return x == 101 && y == 125; }},
        OutlineCase{"TwoPixelsStacked", [](int x, int y) { return x == 0 && (y == 0 || y == 1); }},
        OutlineCase{"ConcaveFromTheTopRow",
                    [](int x, int y) {
                        // A block with a notch in columns 30 to 69, open at the bottom from row
                        // 40. Rows 10 to 39 join the two legs, so one chain still goes round
                        // everything.
                        return x >= 10 && x < 90 && y >= 10 && y < 100 && !(x >= 30 && x < 70 && y >= 40);
                    }},
        OutlineCase{"HeadAndShoulders",
                    [](int x, int y) {
                        // The three parts overlap in rows, because a single chain can describe
                        // only one connected outline: the head reaches row 79, the neck covers 70
                        // to 89 and the shoulders start at 85.
                        const bool head = (x - 51) * (x - 51) * 4 + (y - 45) * (y - 45) * 3 <= 30 * 30 * 4;
                        const bool neck = y >= 70 && y < 90 && std::abs(x - 51) <= 12;
                        return head || neck || (y >= 85 && std::abs(x - 51) <= (y - 85) + 30);
                    }}),
    [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

TEST_F(ShapeDecoding, FlagsOtherThanOneMeanTheWholePicture) {
    for (uint32_t flag : {0u, 2u, 255u}) {
        ShapeDescription shape;
        shape.flag = flag;
        // A stale value in the last plane cell, outside the picture. The loop below expects 0
        // there, so the decoder must clear the padding as well as set the picture.
        state().shape_mask[127][111] = 7;
        ASSERT_EQ(Decode(photo_kit::EncodeShape(shape)), std::nullopt) << flag;
        for (int y = 0; y < kPlaneRows; ++y) {
            for (int x = 0; x < kPlaneColumns; ++x) {
                ASSERT_EQ(state().shape_mask[y][x], y < kPictureRows && x < kPictureColumns ? 1 : 0) << flag;
            }
        }
    }
}

TEST_F(ShapeDecoding, ChainWithoutStepsIsItsStartPixel) {
    ShapeDescription shape;
    shape.flag = 1;
    shape.chain.x0 = 40;
    shape.chain.y0 = 70;
    ASSERT_EQ(Decode(photo_kit::EncodeShape(shape)), std::nullopt);
    // Summing the whole plane catches stray pixels anywhere, padding included, as well as a start
    // pixel marked with a value other than 1.
    int inside = 0;
    for (const auto& row : state().shape_mask) {
        for (int32_t v : row) inside += v;
    }
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(state().shape_mask[70][40], 1);
}

// Symbols written by hand: the turn that each symbol codes, not the kit's own mapping.
TEST_F(ShapeDecoding, SymbolsTurnTheDirection) {
    // The stream order is a check bit, 24 background bits, 8 flag bits, a 16-bit step count, two
    // 12-bit start coordinates, the direction symbols and a closing check bit.
    photo_kit::QmEncoder encoder;
    SymbolModel bits{};
    InitSymbolModel(bits, 2);
    photo_kit::EncodeBits(encoder, bits, 0, 1);
    photo_kit::EncodeBits(encoder, bits, 0, 24);  // background
    photo_kit::EncodeBits(encoder, bits, 1, 8);
    // Covers all eight symbols. The first codes a direction outright and the later ones a turn
    // from the previous direction, modulo 8.
    const std::vector<int> symbols = {0, 1, 2, 0, 7, 3, 4, 5, 6};
    photo_kit::EncodeBits(encoder, bits, static_cast<uint32_t>(symbols.size()), 16);
    photo_kit::EncodeBits(encoder, bits, 50, 12);
    photo_kit::EncodeBits(encoder, bits, 60, 12);
    SymbolModel turns{};
    InitSymbolModel(turns, 8);
    for (int s : symbols) photo_kit::EncodeSymbol(encoder, turns, s);
    // Goes back to the model used for the header, not a fresh one: its context has adapted, and
    // encoder and decoder must stay in step.
    photo_kit::EncodeBits(encoder, bits, 0, 1);
    ASSERT_EQ(Decode(encoder.Finish()), std::nullopt);
    // d0 = 0 absolutely; then -1 -> 7, +1 -> 0, 0 -> 0, -4 -> 4, -2 -> 2, +2 -> 4, -3 -> 1, +3 -> 4.
    const std::vector<int32_t> expected = {0, 7, 0, 0, 4, 2, 4, 1, 4};
    // The chain buffer has a fixed capacity, so only the entries this stream filled are compared.
    EXPECT_EQ(std::vector<int32_t>(state().chain.directions.begin(),
                                   state().chain.directions.begin() + static_cast<long>(symbols.size())),
              expected);
}

TEST_F(ShapeDecoding, CheckBitsMustBeZero) {
    ShapeDescription first;
    first.first_bit = 1;
    EXPECT_EQ(Decode(photo_kit::EncodeShape(first)), PhotoMessage::kUnexpectedResult0);

    ShapeDescription after_chain;
    after_chain.flag = 1;
    // Directions 0, 2, 4 and 6 step right, down, left and up, so this is a closed square from (10,
    // 10) back to itself. Only the check bit can cause the refusal.
    after_chain.chain = {10, 10, {0, 2, 4, 6}};
    after_chain.check_bit = 1;
    EXPECT_EQ(Decode(photo_kit::EncodeShape(after_chain)), PhotoMessage::kUnexpectedResult2);
}

TEST_F(ShapeDecoding, ChainLongerThanItsBufferIsRefusedBeforeAnyDirection) {
    ShapeDescription shape;
    shape.flag = 1;
    shape.chain = {10, 10, {0, 2, 4, 6}};
    shape.coded_length = kChainCapacity + 1;
    // Initialising a model zeroes its contexts, so finding 199 afterwards shows that the length
    // was refused before the direction model was even set up.
    state().direction_model.contexts[0] = 199;
    EXPECT_EQ(Decode(photo_kit::EncodeShape(shape)), PhotoMessage::kShortRecord);
    EXPECT_EQ(state().direction_model.contexts[0], 199);
}

TEST_F(ShapeDecoding, ChainOfFullCapacityIsDecoded) {
    ShapeDescription shape;
    shape.flag = 1;
    // Steps right and left in turn, so even the longest accepted chain touches only columns 0 and
    // 1 of row 0.
    for (int i = 0; i < kChainCapacity; ++i) shape.chain.directions.push_back(i % 2 == 0 ? 0 : 4);
    ASSERT_EQ(Decode(photo_kit::EncodeShape(shape)), std::nullopt);
    EXPECT_EQ(state().chain.length, kChainCapacity);
    EXPECT_EQ(state().shape_mask[0][0], 1);
    EXPECT_EQ(state().shape_mask[0][1], 1);
    EXPECT_EQ(state().shape_mask[0][2], 0);
    EXPECT_EQ(state().shape_mask[1][0], 0);
}

struct LeavingCase {
    const char* name;
    photo_kit::ChainOutline chain;
};
void PrintTo(const LeavingCase& c, std::ostream* os) { *os << c.name; }

class ChainLeavingThePicture : public ShapeDecoding, public testing::WithParamInterface<LeavingCase> {};

TEST_P(ChainLeavingThePicture, IsRefusedBeforeAnyWrite) {
    ShapeDescription shape;
    shape.flag = 1;
    shape.chain = GetParam().chain;
    // Marker values in both planes: the early steps of most cases are still inside the picture, so
    // a decoder that drew while it checked would leave a trace.
    for (auto& row : state().shape_mask) row.fill(5);
    for (auto& row : state().fill_raster) row.fill(9);
    EXPECT_EQ(Decode(photo_kit::EncodeShape(shape)), PhotoMessage::kMissingMarker);
    for (const auto& row : state().shape_mask) {
        for (int32_t v : row) ASSERT_EQ(v, 5);
    }
    for (const auto& row : state().fill_raster) {
        for (uint8_t v : row) ASSERT_EQ(v, 9);
    }
}

// RightEdge goes down from (101, 5) to (101, 6), then right to column 102, one past the last. The
// two cases without steps show that the start point itself is checked; 4095 is the largest value
// its 12 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Points, ChainLeavingThePicture,
    testing::Values(LeavingCase{"RightEdge", {101, 5, {2, 0, 6}}},
                    LeavingCase{"BottomEdge", {5, 125, {0, 2}}}, LeavingCase{"LeftEdge", {0, 5, {2, 4}}},
                    LeavingCase{"TopEdge", {5, 0, {0, 6}}}, LeavingCase{"StartFarOutside", {4000, 4095, {}}},
                    LeavingCase{"StartJustOutside", {102, 0, {}}}),
    [](const testing::TestParamInfo<LeavingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace card_photo
