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

// A context's whole state in one byte: its row of kQeTable times two, plus the MPS. Each state's Qe,
// in the upper 16 bits as the decoder's interval register holds it, and the states that follow an
// MPS and an LPS renormalisation, the MPS flip included.
struct QmStateRow {
    uint32_t qe;
    uint8_t after_mps;
    uint8_t after_lps;
};

inline constexpr int kQmStates = 2 * kQeStates;

extern const std::array<QmStateRow, kQmStates> kQmStateTable;

}  // namespace card_photo
