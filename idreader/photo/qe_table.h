#pragma once

#include <array>
#include <cstdint>

namespace card_photo {

// One state of the QM coder's probability estimation.
struct QeRow {
    uint16_t qe;
    uint16_t next_lps;
    uint16_t next_mps;
    uint16_t switch_mps;  // 1: the sense of the MPS flips after an LPS in this state
};

inline constexpr int kQeStates = 113;

extern const std::array<QeRow, kQeStates> kQeTable;

}  // namespace card_photo
