/*
 * Runs the decoder over records that are damaged in chosen ways, or unusual but valid, and checks
 * the message, the result and whether the output buffer was written. Cases are made in two ways:
 * parts changed before AssembleRecord, which lays the record out anew, or bytes patched
 * afterwards, which leaves the rest of the layout as it was. Records with two faults fix which
 * check comes first. Further tests cover the split of the component total and the reuse of one
 * work state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "photo_harness.h"
#include "photo_record.h"
#include "shape_encoder.h"

namespace card_photo {
namespace {

using photo_kit::AssembledRecord;
using photo_kit::AssembleRecord;
using photo_kit::RecordParts;
using photo_kit::WritePayloadByte;
using photo_kit::WritePayloadWord;

AssembledRecord Sample() { return AssembleRecord(photo_test::SampleRecordParts()); }

// The change is applied after assembly, so total_offset and segment_offsets still describe the
// unpatched layout while it runs.
AssembledRecord SampleWith(const std::function<void(AssembledRecord&)>& change) {
    AssembledRecord record = Sample();
    change(record);
    return record;
}

// The sample with its component total forced so that the segments end this many bytes past the
// payload's last byte.
AssembledRecord SegmentsEndingPastThePayload(int64_t bytes_past) {
    RecordParts parts = photo_test::SampleRecordParts();
    const int64_t total_at = Sample().total_offset;
    // The segments start 4 bytes after total_at and take total + 26 bytes together, so this solves
    // total_at + 4 + total + 26 = kRecordPayloadSize + bytes_past for the total.
    parts.component_total = static_cast<uint32_t>(kRecordPayloadSize + bytes_past - 26 - (total_at + 4));
    return AssembleRecord(parts);
}

// The shape stream is arithmetic coded, so a shape is changed by encoding it again; reassembling
// then moves the total and the segments to fit its length.
AssembledRecord WithShape(const photo_kit::ShapeDescription& shape) {
    RecordParts parts = photo_test::SampleRecordParts();
    parts.shape_stream = photo_kit::EncodeShape(shape);
    return AssembleRecord(parts);
}

// The chain holds the starting column, the starting row and the steps; step 0 moves one column to
// the right and step 4 one back.
photo_kit::ShapeDescription ChainShape(photo_kit::ChainOutline chain) {
    photo_kit::ShapeDescription shape;
    shape.flag = 1;
    shape.chain = std::move(chain);
    return shape;
}

struct MutationCase {
    std::string name;
    std::function<AssembledRecord()> make;
    std::optional<PhotoMessage> message;  // none: the record passes every check
};
void PrintTo(const MutationCase& c, std::ostream* os) { *os << c.name; }

// Every record here either is refused with its message and the buffer untouched, or decodes.
class RecordMutations : public testing::TestWithParam<MutationCase> {};

TEST_P(RecordMutations, GiveTheirMessageAndLeaveTheBufferAlone) {
    const MutationCase& c = GetParam();
    photo_test::PhotoHarness harness;
    const photo_test::DecodeOutcome outcome = harness.Decode(c.make().bytes);
    EXPECT_EQ(outcome.printed, c.message ? photo_test::Text(*c.message) : std::string());
    EXPECT_EQ(outcome.result, c.message ? 0 : 1);
    EXPECT_EQ(outcome.out_untouched, c.message.has_value());
}

std::vector<MutationCase> Mutations() {
    using M = PhotoMessage;
    std::vector<MutationCase> cases = {
        {"WellFormed", Sample, std::nullopt},
        {"KeyZero",
         [] {
             RecordParts p = photo_test::SampleRecordParts();
             p.key = 0;
             return AssembleRecord(p);
         },
         std::nullopt},
        {"KeyFF",
         [] {
             RecordParts p = photo_test::SampleRecordParts();
             p.key = 0xFF;
             return AssembleRecord(p);
         },
         std::nullopt},
        {"UnreadRecordBytes",
         [] { return SampleWith([](AssembledRecord& r) { r.bytes[7] = r.bytes[8] = r.bytes[9] = 0xEE; }); },
         std::nullopt},
        {"UnreadPayloadByte",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadByte(r, 0, 0x99); }); }, std::nullopt},
        {"ShapeLengthZero", [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, 1, 0); }); },
         M::kMissingMarker},
        {"ShapeFillsThePayload",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, 1, 1009); }); },
         M::kShortRecord},
        {"ShapeOneBytePastThePayload",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, 1, 1010); }); },
         M::kShortRecord},
        {"ShapeLength65535",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, 1, 0xFFFF); }); },
         M::kShortRecord},
        // Ls high bytes witness the scrambling constant: a record whose Ls needs them contradicts itself.
        {"ShapeLength65536",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, 1, 0x10000); }); },
         M::kMissingMarker},
        {"ShapeLengthAllOnes",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, 1, 0xFFFFFFFF); }); },
         M::kMissingMarker},
        {"ShapeMarker", [] { return SampleWith([](AssembledRecord& r) { WritePayloadByte(r, 5, 'x'); }); },
         M::kMissingMarker},
        {"TotalZero",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, r.total_offset, 0); }); },
         M::kShortRecord},
        {"TotalThree",
         [] { return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, r.total_offset, 3); }); },
         M::kShortRecord},
        {"TotalFour",
         [] {
             // Four is the smallest total accepted. The lengths then add up to 30 with none below
             // 10, so each segment is exactly 10 bytes; assembling anew puts the markers where
             // that layout expects them.
             RecordParts p = photo_test::SampleRecordParts();
             p.component_total = 4;
             return AssembleRecord(p);
         },
         std::nullopt},
        {"TotalSignedMaximum",
         [] {
             return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, r.total_offset, 0x7FFFFFFF); });
         },
         M::kShortRecord},
        {"TotalAllOnes",
         [] {
             // Read as signed this would be -1, and adding 26 in 32 unsigned bits would wrap to
             // 25; at full width the segments take 4294967321 bytes, far more than the payload
             // has.
             return SampleWith([](AssembledRecord& r) { WritePayloadWord(r, r.total_offset, 0xFFFFFFFF); });
         },
         M::kShortRecord},
        {"CrEndsOnTheZeroByte", [] { return SegmentsEndingPastThePayload(1); }, std::nullopt},
        {"CrEndsTwoBytesPast", [] { return SegmentsEndingPastThePayload(2); }, M::kShortRecord},
        // The markers are looked at only once all three segments are copied.
        {"YMarkerAndCrTooLong",
         [] {
             // Both faults are in one record: the long Cr segment gives kShortRecord, where the
             // damaged Y marker alone would give kMissingMarker.
             AssembledRecord r = SegmentsEndingPastThePayload(2);
             WritePayloadByte(r, r.segment_offsets[0] + 1, 'x');
             return r;
         },
         M::kShortRecord},
        {"NoRoomForTheTotal",
         [] {
             // The shape starts at payload offset 5, so this length leaves 3 bytes where the total
             // needs 4.
             return SampleWith([](AssembledRecord& r) {
                 WritePayloadWord(r, 1, static_cast<uint32_t>(kRecordPayloadSize - 5 - 3));
             });
         },
         M::kShortRecord},
        {"FirstShapeBit",
         [] {
             photo_kit::ShapeDescription shape;
             shape.first_bit = 1;
             return WithShape(shape);
         },
         M::kUnexpectedResult0},
        {"BitAfterTheChain",
         [] {
             // The outline takes two steps in each of four directions and so closes on its start
             // at 20, 20, which leaves the check bit as the one thing wrong.
             photo_kit::ShapeDescription shape = ChainShape({20, 20, {0, 0, 2, 2, 4, 4, 6, 6}});
             shape.check_bit = 1;
             return WithShape(shape);
         },
         M::kUnexpectedResult2},
        // The shape stage is decoded before the component segments are split: its refusal comes first.
        {"FirstShapeBitAndNoTotal",
         [] {
             // A total of 0 alone is refused with kShortRecord; getting the shape's message
             // instead shows that the total has not been judged yet.
             photo_kit::ShapeDescription shape;
             shape.first_bit = 1;
             AssembledRecord r = WithShape(shape);
             WritePayloadWord(r, r.total_offset, 0);
             return r;
         },
         M::kUnexpectedResult0},
        {"ChainLeavesThePictureAndTotalAllOnes",
         [] {
             // Two steps of 0 take column 100 to 102, outside the picture, and that is reported
             // ahead of the impossible total.
             AssembledRecord r = WithShape(ChainShape({100, 20, {0, 0, 2, 4, 4, 6}}));
             WritePayloadWord(r, r.total_offset, 0xFFFFFFFF);
             return r;
         },
         M::kMissingMarker},
        {"ChainInsideAndNoTotal",
         [] {
             // Starting one column further left reaches 101, which is still inside, so the shape
             // passes and the total of 3 decides the outcome.
             AssembledRecord r = WithShape(ChainShape({99, 20, {0, 0, 2, 4, 4, 6}}));
             WritePayloadWord(r, r.total_offset, 3);
             return r;
         },
         M::kShortRecord},
        {"ChainTooLong",
         [] {
             // The coded length is given separately from the steps: the stream announces 2001 of
             // them for an outline of four.
             photo_kit::ShapeDescription shape = ChainShape({20, 20, {0, 2, 4, 6}});
             shape.coded_length = 2001;
             return WithShape(shape);
         },
         M::kShortRecord},
        {"ChainLeavesThePicture",
         [] {
             return WithShape(ChainShape({100, 20, {0, 0, 2, 4, 4, 6}}));
         },
         M::kMissingMarker},
        {"ChainInside",
         [] {
             return WithShape(ChainShape({99, 20, {0, 0, 2, 4, 4, 6}}));
         },
         std::nullopt},
    };
    for (int i = 0; i < 7; ++i) {
        // Flipping the lowest bit changes the byte whatever it held. The index is captured by
        // value because make runs after the loop has ended.
        cases.push_back({std::string("HeaderByte").append(std::to_string(i)),
                         [i] { return SampleWith([i](AssembledRecord& r) { r.bytes[i] ^= 0x01; }); },
                         M::kBadHeader});
    }
    const char* const names[] = {"Y", "Cb", "Cr"};
    for (int m = 0; m < 3; ++m) {
        cases.push_back({std::string(names[m]).append("Marker"),
                         [m] {
                             return SampleWith([m](AssembledRecord& r) {
                                 // The marker is a lower-case o, 0x6F; the capital, 0x4F, differs
                                 // from it in a single bit.
                                 WritePayloadByte(r, r.segment_offsets[m] + 1, 'O');
                             });
                         },
                         M::kMissingMarker});
    }
    return cases;
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, RecordMutations, testing::ValuesIn(Mutations()),
                         [](const testing::TestParamInfo<MutationCase>& info) { return info.param.name; });

TEST(ComponentLengths, SplitTheTotalAsTheRecordSays) {
    // 520 + 58 + 52 is 630, which is the total of 604 plus the 26 bytes it leaves out.
    const std::optional<ComponentLengths> lengths = ComponentLengthsFor(604);
    ASSERT_TRUE(lengths);
    EXPECT_EQ(lengths->y, 520);
    EXPECT_EQ(lengths->cb, 58);
    EXPECT_EQ(lengths->cr, 52);
    // The totals run from the smallest one accepted to the largest 32-bit value; the sum is
    // compared in 64 bits, since adding 26 to the last one would otherwise wrap.
    for (uint32_t total : {4u, 5u, 66u, 67u, 100u, 999u, 0xFFFFFFFFu}) {
        const std::optional<ComponentLengths> l = ComponentLengthsFor(total);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->y + l->cb + l->cr, static_cast<int64_t>(total) + 26) << total;
        EXPECT_GE(std::min({l->y, l->cb, l->cr}), 10) << total;
    }
    EXPECT_FALSE(ComponentLengthsFor(3));
    EXPECT_FALSE(ComponentLengthsFor(0));
}

TEST(ComponentSegments, LieBackToBackAfterTheTotal) {
    photo_kit::RecordParts parts = photo_test::SampleRecordParts();
    parts.component_total = 604;
    AssembledRecord record = AssembleRecord(parts);
    RecordPayload payload{};
    DescramblePayload(record.bytes.data(), record.key, payload);
    auto segments = std::make_unique<std::array<CodedSegment, kComponents>>();
    ASSERT_EQ(SplitComponentSegments(payload, record.total_offset, *segments), std::nullopt);
    const std::array<int32_t, 3> lengths = {520, 58, 52};
    // The first segment begins right after the four bytes of the total; the next two follow 520
    // and 578 bytes later.
    int32_t at = record.total_offset + 4;
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ((*segments)[m].length, lengths[m]);
        EXPECT_EQ((*segments)[m].data[1], kSegmentMarker);
        EXPECT_TRUE(
            std::equal(payload.begin() + at, payload.begin() + at + lengths[m], (*segments)[m].data.begin()));
        at += lengths[m];
    }
}

TEST(DecodeCardPhotoWith, SameRecordGivesTheSameOutcomeWhateverCameBetween) {
    photo_test::PhotoHarness harness;
    const AssembledRecord chain = WithShape(ChainShape({99, 20, {0, 0, 2, 4, 4, 6}}));
    const AssembledRecord bad =
        SampleWith([](AssembledRecord& r) { WritePayloadByte(r, r.segment_offsets[1] + 1, 0); });
    const photo_test::DecodeOutcome first = harness.Decode(chain.bytes);
    // This record passes the shape stage and is refused for its Cb marker, so the shared work
    // state has been left halfway through a decode when the first record comes back.
    harness.Decode(bad.bytes);
    const photo_test::DecodeOutcome again = harness.Decode(chain.bytes);
    EXPECT_EQ(first.printed, again.printed);
    EXPECT_EQ(first.result, again.result);
    EXPECT_EQ(harness.state().shape_mask[20][99], 1);
    EXPECT_EQ(harness.state().shape_mask[20][101], 1);
}

}  // namespace
}  // namespace card_photo
