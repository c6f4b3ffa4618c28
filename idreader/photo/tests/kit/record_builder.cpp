/*
 * Lays the coded streams out as one scrambled record and notes where each part went.
 * AssembleRecord sets the key, copies the plain header and clears the payload, then walks a
 * position through the shape segment, the component total and the three component segments.
 * Payload writes go through WritePayloadByte, which applies the key and drops offsets outside the
 * payload.
 */
#include "record_builder.h"

#include <stdexcept>

#include "photo_record.h"

namespace photo_kit {
namespace {

using card_photo::kPayloadOffset;
using card_photo::kRecordPayloadSize;
using card_photo::kSegmentMarker;

// Zero bytes after a stream: the segment's last byte is never read and the decoder reads ahead.
constexpr int64_t kStreamMargin = 8;

bool Fits(const card_photo::ComponentLengths& lengths, const std::array<int64_t, 3>& needed) {
    return lengths.y >= needed[0] && lengths.cb >= needed[1] && lengths.cr >= needed[2];
}

// Counts upwards, so the first total that fits is the smallest. The lengths are dereferenced
// directly, which relies on ComponentLengthsFor having an answer for the totals tried.
uint32_t SmallestTotal(const std::array<int64_t, 3>& needed) {
    for (uint32_t total = 4; total < 4096; ++total) {
        if (Fits(*card_photo::ComponentLengthsFor(total), needed)) return total;
    }
    throw std::length_error("component streams too long");
}

}  // namespace

void WritePayloadByte(AssembledRecord& record, int64_t offset, uint8_t value) {
    if (offset < 0 || offset >= kRecordPayloadSize) return;  // beyond the record: the decoder's zero byte
    record.bytes[kPayloadOffset + offset] = static_cast<uint8_t>(value ^ record.key);
}

// Least significant byte first: 0x01020304 is stored as 04 03 02 01 before scrambling.
void WritePayloadWord(AssembledRecord& record, int64_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) WritePayloadByte(record, offset + i, static_cast<uint8_t>(value >> (8 * i)));
}

AssembledRecord AssembleRecord(const RecordParts& parts) {
    AssembledRecord record;
    record.key = parts.key;
    std::copy(card_photo::kRecordHeader.begin(), card_photo::kRecordHeader.end(), record.bytes.begin());
    // The key has to be set by now. Bytes that nothing overwrites later descramble to zero, which
    // supplies the padding after the streams.
    for (int64_t i = 0; i < kRecordPayloadSize; ++i) WritePayloadByte(record, i, 0);

    // Counts the marker and one zero byte after the stream: 20 stream bytes give 22, and the
    // component total starts 22 bytes after the marker.
    record.shape_length = static_cast<uint32_t>(parts.shape_stream.size() + 2);
    WritePayloadWord(record, card_photo::kShapeLengthOffset, record.shape_length);
    int64_t position = card_photo::kShapeSegmentOffset;
    WritePayloadByte(record, position, kSegmentMarker);
    for (std::size_t i = 0; i < parts.shape_stream.size(); ++i) {
        WritePayloadByte(record, position + 1 + static_cast<int64_t>(i), parts.shape_stream[i]);
    }
    position += record.shape_length;

    std::array<int64_t, 3> needed{};
    for (int m = 0; m < 3; ++m) {
        // The 2 is for the top plane byte and the marker, so a 50-byte stream needs a segment of
        // 60.
        needed[m] = 2 + static_cast<int64_t>(parts.components[m].bytes.size()) + kStreamMargin;
    }
    record.total = parts.component_total ? *parts.component_total : SmallestTotal(needed);
    record.total_offset = static_cast<int32_t>(position);
    WritePayloadWord(record, position, record.total);
    position += 4;

    const std::optional<card_photo::ComponentLengths> lengths = card_photo::ComponentLengthsFor(record.total);
    // A forced total without valid lengths still yields a record, with the total written and the
    // segment offsets and lengths left at 0.
    if (!lengths) return record;
    record.segment_lengths = {lengths->y, lengths->cb, lengths->cr};
    if (!parts.component_total && position + lengths->y + lengths->cb + lengths->cr > kRecordPayloadSize) {
        throw std::length_error("record too long");
    }
    for (int m = 0; m < 3; ++m) {
        record.segment_offsets[m] = position;
        const ComponentStream& component = parts.components[m];
        WritePayloadByte(record, position, component.top_plane);
        WritePayloadByte(record, position + 1, kSegmentMarker);
        // Negative for a segment shorter than 2, in which case no stream byte is copied.
        const int64_t room = record.segment_lengths[m] - 2;
        for (int64_t i = 0; i < room && i < static_cast<int64_t>(component.bytes.size()); ++i) {
            WritePayloadByte(record, position + 2 + i, component.bytes[i]);
        }
        position += record.segment_lengths[m];
    }
    return record;
}

}  // namespace photo_kit
