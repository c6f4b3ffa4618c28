#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace photo_kit {

using PhotoRecord = std::array<uint8_t, 1024>;

struct ComponentStream {
    uint8_t top_plane = 0;
    std::vector<uint8_t> bytes;  // arithmetic-coded stream
};

struct RecordParts {
    std::vector<uint8_t> shape_stream;
    std::array<ComponentStream, 3> components;
    uint8_t key = 0xA7;
    // Forces the component total; segments are then laid out as it says, cut at the payload's end.
    std::optional<uint32_t> component_total;
};

// A record with where its parts went (offsets within the payload).
struct AssembledRecord {
    PhotoRecord bytes{};
    uint8_t key = 0;
    uint32_t shape_length = 0;
    int32_t total_offset = 0;
    uint32_t total = 0;
    std::array<int64_t, 3> segment_offsets{};
    std::array<int64_t, 3> segment_lengths{};
};

// Lays out and scrambles a record: each segment is its marker byte(s), the stream and zeros.
AssembledRecord AssembleRecord(const RecordParts& parts);

// Rewrites descrambled payload bytes of an assembled record.
void WritePayloadByte(AssembledRecord& record, int64_t offset, uint8_t value);
void WritePayloadWord(AssembledRecord& record, int64_t offset, uint32_t value);

}  // namespace photo_kit
