#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "photo_state.h"

namespace photo_kit {

struct ChainOutline {
    int32_t x0 = 0;
    int32_t y0 = 0;
    std::vector<int> directions;  // 0 to 7
};

// What the start of a shape segment says. A flag of 1 codes the chain; any other the whole picture.
struct ShapeDescription {
    std::array<uint8_t, 3> background{};
    uint32_t flag = 0;
    ChainOutline chain;
    std::optional<uint32_t> coded_length;  // chain length written in place of the true one
    int first_bit = 0;                     // the decoder requires 0 for both check bits
    int check_bit = 0;
};

// The shape segment's arithmetic-coded stream (without its marker byte).
std::vector<uint8_t> EncodeShape(const ShapeDescription& shape);

// The clockwise outer outline of the shape marked 1 in mask, from its topmost row's leftmost pixel.
ChainOutline TraceOutline(const card_photo::ShapePlane& mask);

}  // namespace photo_kit
