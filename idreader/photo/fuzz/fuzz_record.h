#pragma once

#include <cstddef>
#include <cstdint>

#include "card_photo.h"
#include "photo_record.h"

// How a fuzz input becomes a photo record. The first byte chooses: even takes the rest as the record
// itself; odd takes the next byte as the scrambling constant and the rest as the descrambled payload,
// with a valid header and the bytes that witness the constant, so that inputs reach the coded stages.
inline void FuzzInputToRecord(const uint8_t* data, std::size_t size, uint8_t* record) {
    for (std::size_t i = 0; i < kCardPhotoRecordSize; ++i) record[i] = 0;
    if (size == 0) return;
    const bool keep_structure = (data[0] & 1) != 0;
    if (!keep_structure) {
        for (std::size_t i = 0; i + 1 < size && i < kCardPhotoRecordSize; ++i) record[i] = data[i + 1];
        return;
    }
    const uint8_t key = size > 1 ? data[1] : 0;
    for (std::size_t i = 0; i < card_photo::kRecordHeader.size(); ++i)
        record[i] = card_photo::kRecordHeader[i];
    constexpr std::size_t kPayload = card_photo::kPayloadOffset;
    for (std::size_t i = 0; kPayload + i < kCardPhotoRecordSize; ++i) {
        const uint8_t plain = 2 + i < size ? data[2 + i] : 0;
        record[kPayload + i] = static_cast<uint8_t>(plain ^ key);
    }
    record[kPayload + card_photo::kShapeLengthOffset + 2] = key;
    record[kPayload + card_photo::kShapeLengthOffset + 3] = key;
    record[kPayload + card_photo::kShapeSegmentOffset] =
        static_cast<uint8_t>(card_photo::kSegmentMarker ^ key);
}
