#pragma once

#include <array>
#include <cstdint>

namespace card_photo {

inline constexpr int32_t kSegmentCapacity = 1032;

// One arithmetic-coded segment copied out of the record's payload; only the first length bytes count.
struct CodedSegment {
    int32_t length;
    std::array<uint8_t, kSegmentCapacity> data;
};

}  // namespace card_photo
