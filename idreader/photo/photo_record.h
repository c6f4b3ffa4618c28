#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "photo_messages.h"
#include "photo_state.h"

namespace card_photo {

// Record layout: a 7-byte header, 3 bytes not read, then the scrambled payload.
inline constexpr std::array<uint8_t, 7> kRecordHeader = {0x57, 0x4C, 0x66, 0x00, 0x7E, 0x00, 0x32};
inline constexpr int32_t kPayloadOffset = 10;

// Payload layout: Ls at 1, the shape segment from 5, then the component total and the segments.
inline constexpr int32_t kShapeLengthOffset = 1;
inline constexpr int32_t kShapeSegmentOffset = 5;
inline constexpr uint8_t kSegmentMarker = 0x6F;  // 'o'

bool HeaderIsValid(const uint8_t* record);

// The one-byte constant with which every payload byte is scrambled, or nullopt when the record
// contradicts itself.
std::optional<uint8_t> ScramblingKey(const uint8_t* record);

void DescramblePayload(const uint8_t* record, uint8_t key, RecordPayload& payload);

// Copies the shape segment; on success end is the payload offset after it.
std::optional<PhotoMessage> SplitShapeSegment(const RecordPayload& payload, CodedSegment& segment,
                                              int32_t& end);

struct ComponentLengths {
    int64_t y;
    int64_t cb;
    int64_t cr;
};

// The three segment lengths that a component total gives; nullopt below 4, where no record is
// well formed.
std::optional<ComponentLengths> ComponentLengthsFor(uint32_t total);

// Reads the component total at offset start and copies the Y, Cb and Cr segments that follow it.
std::optional<PhotoMessage> SplitComponentSegments(const RecordPayload& payload, int32_t start,
                                                   std::array<CodedSegment, kComponents>& segments);

// Data byte 1 of each component segment, Y first.
std::optional<PhotoMessage> CheckComponentMarkers(const std::array<CodedSegment, kComponents>& segments);

}  // namespace card_photo
