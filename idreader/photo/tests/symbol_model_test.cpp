/*
 * Checks that symbols and bit fields written by the kit's encoder come back from the decoder, and
 * pins which model contexts each symbol uses. The round trips encode with one fresh model, place
 * the bytes with SegmentAfterMarker and decode with a second fresh model of the same alphabet.
 * Both models must start equal and see the same decisions, because each decision is coded with an
 * estimate that earlier ones adapted. The walk comparison needs no encoder and feeds two decoders
 * the same pseudo-random bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "qm_encoder.h"
#include "symbol_encoder.h"
#include "symbol_model.h"

namespace card_photo {
namespace {

// The stream begins at index 1, which is why the decoders here start at position 1. The copy does
// not check the size, so a caller must pass a stream that fits behind the first byte.
CodedSegment SegmentAfterMarker(const std::vector<uint8_t>& stream) {
    CodedSegment segment{};
    segment.data[0] = 0x6F;
    std::copy(stream.begin(), stream.end(), segment.data.begin() + 1);
    segment.length = static_cast<int32_t>(stream.size()) + 6;
    return segment;
}

SymbolModel FreshModel(int alphabet) {
    SymbolModel model{};
    InitSymbolModel(model, alphabet);
    return model;
}

class SymbolRoundTrip : public testing::TestWithParam<int> {};

TEST_P(SymbolRoundTrip, EverySymbolOfTheAlphabetComesBack) {
    const int alphabet = GetParam();
    std::vector<int> symbols;
    uint32_t x = 777;
    for (int i = 0; i < 3000; ++i) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same symbols on
        // every platform.
        x = x * 1103515245u + 12345u;
        // Skewed towards small symbols so that the contexts adapt.
        const uint32_t r = (x >> 16) % 100;
        // With three symbols, r = 20 gives 0, r = 50 gives 50 % 3 = 2 and r = 52 gives 1.
        symbols.push_back(r < 50 ? 0 : static_cast<int>(r % static_cast<uint32_t>(alphabet)));
    }
    photo_kit::QmEncoder encoder;
    SymbolModel encoding = FreshModel(alphabet);
    for (int s : symbols) photo_kit::EncodeSymbol(encoder, encoding, s);
    const CodedSegment segment = SegmentAfterMarker(encoder.Finish());
    ASSERT_LT(segment.length, kSegmentCapacity);

    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 1);
    SymbolModel decoding = FreshModel(alphabet);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        ASSERT_EQ(DecodeSymbol(decoder, decoding, segment), symbols[i]) << "symbol " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Alphabets, SymbolRoundTrip, testing::Values(2, 3, 4, 8));

// The walk without the tree must take every decision the tree walk takes, in the same context.
template <int kAlphabet>
void ExpectSameWalk() {
    // Arbitrary bytes are enough, since the decoder turns any input into some sequence of
    // decisions and only agreement matters.
    std::vector<uint8_t> bytes(600);
    uint32_t seed = 977u * kAlphabet;
    for (uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    const CodedSegment segment = SegmentAfterMarker(bytes);
    QmDecoder tree_decoder{};
    QmDecoder direct_decoder{};
    QmInitDecoder(tree_decoder, segment, 1);
    QmInitDecoder(direct_decoder, segment, 1);
    SymbolModel tree_model = FreshModel(kAlphabet);
    SymbolModel direct_model = FreshModel(kAlphabet);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(DecodeSymbolOf<kAlphabet>(direct_decoder, direct_model.contexts.data(), segment),
                  DecodeSymbol(tree_decoder, tree_model, segment))
            << "symbol " << i;
        // Registers, position and contexts are compared after each symbol, because two walks can
        // return the same symbol and yet have diverged inside. This reports the first symbol where
        // they part.
        ASSERT_EQ(direct_decoder.a, tree_decoder.a);
        ASSERT_EQ(direct_decoder.c, tree_decoder.c);
        ASSERT_EQ(direct_decoder.position, tree_decoder.position);
        for (int k = 0; k < kModelContexts; ++k) {
            ASSERT_EQ(direct_model.contexts[k], tree_model.contexts[k]) << "context " << k;
        }
    }
}

// A fatal assertion returns only from ExpectSameWalk, so the remaining alphabet sizes still run
// after a failure.
TEST(DecodeSymbolOf, TakesTheTreeWalksDecisionsForTwoThreeAndFourSymbols) {
    ExpectSameWalk<2>();
    ExpectSameWalk<3>();
    ExpectSameWalk<4>();
}

TEST(SymbolModel, ThreeSymbolsDecideSymbolTwoFirstInContextZero) {
    photo_kit::QmEncoder encoder;
    SymbolModel encoding = FreshModel(3);
    for (int i = 0; i < 20; ++i) photo_kit::EncodeSymbol(encoder, encoding, 2);
    const CodedSegment segment = SegmentAfterMarker(encoder.Finish());
    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 1);
    SymbolModel model = FreshModel(3);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(DecodeSymbol(decoder, model, segment), 2);
    // Contexts start at 0, so a nonzero value shows that this one was asked and has adapted.
    EXPECT_NE(model.contexts[0], 0);
    EXPECT_EQ(model.contexts[1], 0);  // never asked: symbol 2 is a leaf of node 0
}

TEST(SymbolModel, EightSymbolsUseOneContextPerPrefix) {
    photo_kit::QmEncoder encoder;
    SymbolModel encoding = FreshModel(8);
    photo_kit::EncodeSymbol(encoder, encoding, 5);  // binary 101: nodes 0, 4, 5
    const CodedSegment segment = SegmentAfterMarker(encoder.Finish());
    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 1);
    SymbolModel model = FreshModel(8);
    EXPECT_EQ(DecodeSymbol(decoder, model, segment), 5);
    // The first bit is decided in node 0, the second after prefix 1 in node 4, the third after
    // prefix 10 in node 5. The check counts on a single decision moving a fresh context off 0.
    const std::vector<int> touched = {0, 4, 5};
    for (int k = 0; k < kModelContexts; ++k) {
        const bool used = std::find(touched.begin(), touched.end(), k) != touched.end();
        EXPECT_EQ(model.contexts[k] != 0, used) << "context " << k;
    }
}

TEST(SymbolModel, InitResetsEveryContextAndKeepsTheTreeForOtherSizes) {
    SymbolModel model = FreshModel(4);
    // Dirties a context so that the reset is visible.
    model.contexts[3] = 115;
    InitSymbolModel(model, 5);
    for (const uint8_t context : model.contexts) EXPECT_EQ(context, 0);
    EXPECT_EQ(model.tree[0].value1, 2);  // still the 4-symbol tree
}

TEST(DecodeBits, NumbersOfEachWidthComeBackMostSignificantFirst) {
    // 0x123 and 0xBEEF reveal the bit order: read backwards, 0x123 would be 0xC48, whereas 0xA5
    // and 0x8001 read the same both ways. 0x8001 must also come back as 32769, without sign
    // extension.
    const std::vector<std::pair<uint32_t, int>> numbers = {
        {1, 1}, {0, 1}, {0xA5, 8}, {0xFFF, 12}, {0x123, 12}, {0xBEEF, 16}, {0, 16}, {0x8001, 16}};
    photo_kit::QmEncoder encoder;
    SymbolModel encoding = FreshModel(2);
    for (const auto& [value, width] : numbers) photo_kit::EncodeBits(encoder, encoding, value, width);
    const CodedSegment segment = SegmentAfterMarker(encoder.Finish());
    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 1);
    SymbolModel model = FreshModel(2);
    for (const auto& [value, width] : numbers) {
        EXPECT_EQ(DecodeBits(decoder, model, segment, width), static_cast<int32_t>(value));
    }
}

TEST(DecodeBits, ZeroWidthReturnsMinusOneAndReadsNothing) {
    const CodedSegment segment = SegmentAfterMarker({0x12, 0x34, 0x56});
    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 1);
    // A copy taken after initialisation, since that already sets the registers and position that
    // must not move.
    const QmDecoder before = decoder;
    SymbolModel model = FreshModel(2);
    EXPECT_EQ(DecodeBits(decoder, model, segment, 0), -1);
    EXPECT_EQ(decoder.position, before.position);
    EXPECT_EQ(decoder.a, before.a);
    EXPECT_EQ(decoder.c, before.c);
    EXPECT_EQ(model.contexts[0], 0);
}

}  // namespace
}  // namespace card_photo
