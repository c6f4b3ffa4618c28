/*
 * Checks the QM arithmetic decoder against a published test sequence, against the matching
 * encoder, and one input byte at a time. SegmentOf wraps bytes in a CodedSegment, QmInitDecoder
 * starts at a given position in it, and QmDecode returns one decision per call while it adapts the
 * context byte passed in. Encoder and decoder stay in step only if both start from equal contexts
 * and use them in the same sequence. The coded streams get a spare byte at the end, because
 * QmByteIn does not deliver a segment's last byte.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "qe_table.h"
#include "qm_decoder.h"
#include "qm_encoder.h"

namespace card_photo {
namespace {

// The test sequence of ITU-T T.81 Annex K.4.1: 256 decisions in one context, most significant bit of
// each word first, and the bytes that code them.
constexpr std::array<uint32_t, 8> kK41Decisions = {0x00020051, 0x000000C0, 0x0352872A, 0xAAAAAAAA,
                                                   0x82C02000, 0xFCD79EF6, 0x74EAABF7, 0x697EE74C};
// The FF 00 in the second line is one coded FF with a stuffed zero after it, which QmByteIn steps
// over.
const std::vector<uint8_t> kK41Coded = {0x65, 0x5B, 0x51, 0x44, 0xF7, 0x96, 0x9D, 0x51, 0x78, 0x55,
                                        0xBF, 0xFF, 0x00, 0xFC, 0x51, 0x84, 0xC7, 0xCE, 0xF9, 0x39,
                                        0x00, 0x28, 0x7D, 0x46, 0x70, 0x8E, 0xCB, 0xC0, 0xF6};

// The first word, 0x00020051, yields a 1 at decisions 14, 25, 27 and 31 and a 0 at the other 28.
std::vector<int> K41Decisions() {
    std::vector<int> decisions;
    for (uint32_t word : kK41Decisions) {
        for (int bit = 31; bit >= 0; --bit) decisions.push_back(static_cast<int>((word >> bit) & 1));
    }
    return decisions;
}

CodedSegment SegmentOf(const std::vector<uint8_t>& data) {
    CodedSegment segment{};
    std::copy(data.begin(), data.end(), segment.data.begin());
    segment.length = static_cast<int32_t>(data.size());
    return segment;
}

// A context byte holds the MPS in bit 0 and the row of the Qe table above it, so zero means row 0
// with 0 as the more probable decision.
constexpr uint8_t kFreshContext = 0;

TEST(QmCoder, EncoderProducesTheK41Bytes) {
    photo_kit::QmEncoder encoder;
    uint8_t context = kFreshContext;
    for (int decision : K41Decisions()) encoder.Encode(context, decision);
    EXPECT_EQ(encoder.Finish(), kK41Coded);
}

TEST(QmCoder, DecoderReturnsTheK41Decisions) {
    // As a shape segment carries a stream: a marker byte first, one last byte that is never read.
    std::vector<uint8_t> data = {0x6F};
    data.insert(data.end(), kK41Coded.begin(), kK41Coded.end());
    data.push_back(0x00);
    const CodedSegment segment = SegmentOf(data);
    QmDecoder decoder{};
    // Position 1 steps over the marker. Without the spare byte at the end, the final 0xF6 would be
    // the segment's last byte and read as zero.
    QmInitDecoder(decoder, segment, 1);
    uint8_t context = kFreshContext;
    std::vector<int> decoded;
    for (std::size_t i = 0; i < 256; ++i) decoded.push_back(QmDecode(decoder, context, segment));
    EXPECT_EQ(decoded, K41Decisions());
}

TEST(QmCoder, RandomDecisionsInManyContextsRoundTrip) {
    std::array<uint8_t, 5> encode_contexts{};
    std::array<uint8_t, 5> decode_contexts{};
    std::vector<int> decisions;
    uint32_t x = 12345;
    photo_kit::QmEncoder encoder;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        const int context = static_cast<int>((x >> 8) % 5);
        // The chance of a 1 rises from 20 in 256 in context 0 to 220 in 256 in context 4, so the
        // contexts lean towards different senses of the MPS and mixing them up would show.
        const int decision = ((x >> 16) & 0xFF) < static_cast<uint32_t>(20 + 50 * context) ? 1 : 0;
        // Packs both into one number: context 3 with decision 1 becomes 7, and 7 / 2 and 7 % 2
        // give them back.
        decisions.push_back(context * 2 + decision);
        encoder.Encode(encode_contexts[context], decision);
    }
    std::vector<uint8_t> data = {0x00, 0x6F};
    const std::vector<uint8_t> coded = encoder.Finish();
    ASSERT_LT(coded.size(), 1000u);
    data.insert(data.end(), coded.begin(), coded.end());
    data.push_back(0);
    const CodedSegment segment = SegmentOf(data);
    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 2);
    for (std::size_t i = 0; i < decisions.size(); ++i) {
        const int context = decisions[i] / 2;
        // Stops at the first mismatch, since a wrong decision leaves the decoder and its contexts
        // out of step and later comparisons mean nothing.
        ASSERT_EQ(QmDecode(decoder, decode_contexts[context], segment), decisions[i] % 2) << "decision " << i;
    }
}

struct ByteInCase {
    const char* name;
    std::vector<uint8_t> data;
    int32_t position;
    int expected_byte;
    int32_t expected_position;
};
void PrintTo(const ByteInCase& c, std::ostream* os) { *os << c.name; }

class QmByteInTest : public testing::TestWithParam<ByteInCase> {};

TEST_P(QmByteInTest, ReadsAsTheSegmentsAreCoded) {
    const ByteInCase& c = GetParam();
    const CodedSegment segment = SegmentOf(c.data);
    QmDecoder decoder{};
    decoder.position = c.position;
    EXPECT_EQ(QmByteIn(decoder, segment), c.expected_byte);
    EXPECT_EQ(decoder.position, c.expected_position);
}

// An FF uses up two bytes: FF 00 gives FF and FF 12 gives 12, and the position goes from 1 to 3 in
// both cases.
INSTANTIATE_TEST_SUITE_P(
    Departures, QmByteInTest,
    testing::Values(ByteInCase{"PlainByte", {0x6F, 0x12, 0x34, 0x00}, 1, 0x12, 2},
                    ByteInCase{"StuffedZeroGivesFF", {0x6F, 0xFF, 0x00, 0x34, 0x00}, 1, 0xFF, 3},
                    ByteInCase{"FFThenOtherByteGivesThatByte", {0x6F, 0xFF, 0x12, 0x34, 0x00}, 1, 0x12, 3},
                    ByteInCase{"FFBeforeTheLastByte", {0x6F, 0xFF, 0x00}, 1, 0xFF, 3},
                    ByteInCase{"LastByteIsNeverRead", {0x6F, 0x12, 0x34}, 2, 0, 3},
                    ByteInCase{"PastTheEndZeros", {0x6F, 0x12, 0x34}, 7, 0, 8},
                    ByteInCase{"OneByteSegment", {0x6F}, 1, 0, 2},
                    ByteInCase{"TwoByteSegment", {0x6F, 0x55}, 1, 0, 2}),
    [](const testing::TestParamInfo<ByteInCase>& info) { return std::string(info.param.name); });

TEST(QmByteIn, SegmentSuppliesAllButItsLastByteThenZeros) {
    const CodedSegment segment = SegmentOf({0x6F, 0x11, 0x22, 0x33, 0x44});
    QmDecoder decoder{};
    decoder.position = 1;
    std::vector<int> bytes;
    // Positions 1 to 3 give the data, position 4 is the withheld 0x44 and position 5 lies past the
    // end, so the last two read as zero.
    for (int i = 0; i < 5; ++i) bytes.push_back(QmByteIn(decoder, segment));
    EXPECT_EQ(bytes, (std::vector<int>{0x11, 0x22, 0x33, 0, 0}));
}

TEST(QmByteIn, SegmentIsExhaustedOnlyPastItsLength) {
    const CodedSegment segment = SegmentOf({0x6F, 0x11, 0x22});
    QmDecoder decoder{};
    // Position 3 is where the read of the withheld last byte leaves the decoder, and that does not
    // count as exhausted yet; one more read makes it 4.
    decoder.position = 3;
    EXPECT_FALSE(SegmentExhausted(decoder, segment));
    decoder.position = 4;
    EXPECT_TRUE(SegmentExhausted(decoder, segment));
}

TEST(QmDecode, LpsInASwitchingStateFlipsTheMps) {
    photo_kit::QmEncoder encoder;
    uint8_t encoding = kFreshContext;
    // The fresh MPS is 0, so a 1 is coded as the LPS, and row 0 is one of the rows that switch:
    // the context goes from 0 to 3.
    encoder.Encode(encoding, 1);
    std::vector<uint8_t> data = {0x6F};
    for (uint8_t b : encoder.Finish()) data.push_back(b);
    data.push_back(0);
    const CodedSegment segment = SegmentOf(data);
    QmDecoder decoder{};
    QmInitDecoder(decoder, segment, 1);
    uint8_t context = kFreshContext;
    EXPECT_EQ(QmDecode(decoder, context, segment), 1);
    EXPECT_EQ(context & 1, 1);   // the MPS
    EXPECT_EQ(context >> 1, 1);  // the row of the Qe table
    // The state table is indexed by the whole context byte, here 3, and keeps Qe in the upper 16
    // bits.
    EXPECT_EQ(kQmStateTable[context].qe, uint32_t{0x2586} << 16);
}

TEST(QeTable, HasTheStandardsShape) {
    EXPECT_EQ(kQeTable[0].qe, 0x5A1D);
    EXPECT_EQ(kQeTable[112].qe, 0x59EB);
    std::set<int> switching;
    for (int i = 0; i < kQeStates; ++i) {
        const QeRow& row = kQeTable[i];
        // The bounds are asserted first because the checks below index the table with these
        // values.
        ASSERT_LT(row.next_lps, kQeStates) << "row " << i;
        ASSERT_LT(row.next_mps, kQeStates) << "row " << i;
        ASSERT_LE(row.switch_mps, 1) << "row " << i;
        // An MPS never makes the LPS more probable; an LPS never less, unless the sense of the MPS flips.
        EXPECT_LE(kQeTable[row.next_mps].qe, row.qe) << "row " << i;
        if (row.switch_mps == 0) {
            EXPECT_GE(kQeTable[row.next_lps].qe, row.qe) << "row " << i;
        }
        if (row.switch_mps == 1) switching.insert(i);
    }
    EXPECT_EQ(switching, (std::set<int>{0, 14, 36, 64, 80, 88, 95, 105, 110, 112}));
}

}  // namespace
}  // namespace card_photo
