#include "photo_record.h"

#include <algorithm>

namespace card_photo {
namespace {

uint32_t ReadWord(const RecordPayload& payload, int32_t offset) {
    return static_cast<uint32_t>(payload[offset]) | static_cast<uint32_t>(payload[offset + 1]) << 8 |
           static_cast<uint32_t>(payload[offset + 2]) << 16 |
           static_cast<uint32_t>(payload[offset + 3]) << 24;
}

// Copies length bytes from payload offset start; the caller has checked that they lie in the payload.
void CopySegment(const RecordPayload& payload, int32_t start, int32_t length, CodedSegment& segment) {
    segment.length = length;
    std::copy_n(payload.begin() + start, length, segment.data.begin());
}

}  // namespace

bool HeaderIsValid(const uint8_t* record) {
    return std::equal(kRecordHeader.begin(), kRecordHeader.end(), record);
}

// The constant is the cards' own and no genuine record is at hand to read it from, so it is taken
// from the record: every well-formed payload holds three known bytes, the shape segment's marker at
// payload offset 5 and the two high bytes of Ls at offsets 3 and 4, which are 0 because the shape
// segment is shorter than the payload. All three must give the same constant. Once a genuine record
// confirms the value, a fixed constant replaces this function.
std::optional<uint8_t> ScramblingKey(const uint8_t* record) {
    const uint8_t* payload = record + kPayloadOffset;
    const uint8_t key = static_cast<uint8_t>(payload[kShapeSegmentOffset] ^ kSegmentMarker);
    if (payload[kShapeLengthOffset + 2] != key || payload[kShapeLengthOffset + 3] != key) {
        return std::nullopt;
    }
    return key;
}

void DescramblePayload(const uint8_t* record, uint8_t key, RecordPayload& payload) {
    for (int32_t i = 0; i < kRecordPayloadSize; ++i) {
        payload[i] = static_cast<uint8_t>(record[kPayloadOffset + i] ^ key);
    }
    payload[kRecordPayloadSize] = 0;
}

std::optional<PhotoMessage> SplitShapeSegment(const RecordPayload& payload, CodedSegment& segment,
                                              int32_t& end) {
    // Unsigned throughout: the field is 32 bits wide and the shape segment must end inside the payload.
    const uint32_t length = ReadWord(payload, kShapeLengthOffset);
    if (length > static_cast<uint32_t>(kRecordPayloadSize - kShapeSegmentOffset)) {
        return PhotoMessage::kShortRecord;
    }
    CopySegment(payload, kShapeSegmentOffset, static_cast<int32_t>(length), segment);
    if (length == 0 || segment.data[0] != kSegmentMarker) return PhotoMessage::kMissingMarker;
    end = kShapeSegmentOffset + static_cast<int32_t>(length);
    return std::nullopt;
}

std::optional<ComponentLengths> ComponentLengthsFor(uint32_t total) {
    if (total < 4) return std::nullopt;
    const int64_t coded = static_cast<int64_t>(total) - 4;
    ComponentLengths lengths;
    lengths.y = 85 * coded / 100 + 10;
    lengths.cb = 8 * coded / 100 + 10;
    lengths.cr = coded - lengths.y - lengths.cb + 30;
    return lengths;
}

std::optional<PhotoMessage> SplitComponentSegments(const RecordPayload& payload, int32_t start,
                                                   std::array<CodedSegment, kComponents>& segments) {
    if (start + 4 > kRecordPayloadSize) return PhotoMessage::kShortRecord;
    const std::optional<ComponentLengths> lengths = ComponentLengthsFor(ReadWord(payload, start));
    if (!lengths) return PhotoMessage::kShortRecord;
    // A component segment may take the zero byte after the payload as its last byte.
    constexpr int64_t kSegmentsEnd = kRecordPayloadSize + 1;
    int64_t position = start + 4;
    const std::array<int64_t, kComponents> sizes = {lengths->y, lengths->cb, lengths->cr};
    for (int m = 0; m < kComponents; ++m) {
        if (sizes[m] > kSegmentsEnd - position) return PhotoMessage::kShortRecord;
        CopySegment(payload, static_cast<int32_t>(position), static_cast<int32_t>(sizes[m]), segments[m]);
        position += sizes[m];
    }
    return std::nullopt;
}

std::optional<PhotoMessage> CheckComponentMarkers(const std::array<CodedSegment, kComponents>& segments) {
    for (const CodedSegment& segment : segments) {
        if (segment.data[1] != kSegmentMarker) return PhotoMessage::kMissingMarker;
    }
    return std::nullopt;
}

}  // namespace card_photo
