/*
 * Finds the outline of a mask and codes shape descriptions as an arithmetic-coded stream.
 * TraceOutline produces a start point and absolute directions; EncodeShape writes the start point
 * and the first direction as they are and, through TurnSymbol, each later direction as a change
 * from the one before. One bit model serves the numeric fields and another the directions, and
 * both adapt as they go, so the order of the fields is part of the format.
 */
#include "shape_encoder.h"

#include <stdexcept>

#include "qm_encoder.h"
#include "shape_decoder.h"
#include "symbol_encoder.h"

namespace photo_kit {
namespace {

using card_photo::kChainDirectionOrder;
using card_photo::kChainStepX;
using card_photo::kChainStepY;

// The symbol that turns direction from into direction to.
int TurnSymbol(int from, int to) {
    // Adding 8 keeps the remainder from being negative: from 7 to 1 is -6, which becomes 2, and
    // the loop then looks for the table entry 6.
    const int change = ((to - from) % 8 + 8) % 8;
    for (int symbol = 0; symbol < 8; ++symbol) {
        if ((kChainDirectionOrder[symbol] - 4 + 8) % 8 == change) return symbol;
    }
    throw std::logic_error("no symbol for a turn");
}

}  // namespace

std::vector<uint8_t> EncodeShape(const ShapeDescription& shape) {
    QmEncoder encoder;
    card_photo::SymbolModel bits{};
    card_photo::InitSymbolModel(bits, 2);
    EncodeBits(encoder, bits, static_cast<uint32_t>(shape.first_bit), 1);
    for (uint8_t channel : shape.background) EncodeBits(encoder, bits, channel, 8);
    EncodeBits(encoder, bits, shape.flag, 8);
    // With another flag value the stream ends here, without a chain or the second check bit.
    if (shape.flag == 1) {
        const std::vector<int>& directions = shape.chain.directions;
        // An override changes only the number written; the directions coded below remain those of
        // the chain.
        EncodeBits(encoder, bits, shape.coded_length.value_or(static_cast<uint32_t>(directions.size())), 16);
        EncodeBits(encoder, bits, static_cast<uint32_t>(shape.chain.x0), 12);
        EncodeBits(encoder, bits, static_cast<uint32_t>(shape.chain.y0), 12);
        card_photo::SymbolModel turns{};
        card_photo::InitSymbolModel(turns, 8);
        // The first direction is coded absolutely, and is coded even for a chain without steps.
        EncodeSymbol(encoder, turns, directions.empty() ? 0 : directions[0]);
        for (std::size_t i = 1; i < directions.size(); ++i) {
            EncodeSymbol(encoder, turns, TurnSymbol(directions[i - 1], directions[i]));
        }
        EncodeBits(encoder, bits, static_cast<uint32_t>(shape.check_bit), 1);
    }
    return encoder.Finish();
}

ChainOutline TraceOutline(const card_photo::ShapePlane& mask) {
    auto inside = [&](int x, int y) {
        // The bounds come first so that neighbours beyond the plane's edge count as outside and
        // are never read.
        return x >= 0 && y >= 0 && x < card_photo::kPlaneColumns && y < card_photo::kPlaneRows &&
               mask[y][x] == 1;
    };
    ChainOutline outline;
    bool found = false;
    for (int y = 0; y < card_photo::kPlaneRows && !found; ++y) {
        for (int x = 0; x < card_photo::kPlaneColumns && !found; ++x) {
            if (inside(x, y)) {
                outline.x0 = x;
                outline.y0 = y;
                found = true;
            }
        }
    }
    if (!found) throw std::invalid_argument("empty shape");

    // Moore neighbour tracing: search clockwise from the outside of the last step; stop on coming back
    // to the start about to repeat the first step.
    int x = outline.x0;
    int y = outline.y0;
    int last = 0;
    int first = -1;
    // The limit ends the loop even if the stop condition is never met.
    for (int steps = 0; steps < 4 * card_photo::kPlaneRows * card_photo::kPlaneColumns; ++steps) {
        // The search starts one direction back after an even step and two back after an odd one,
        // so steps 4 and 5 both begin at 3.
        const int search = last % 2 == 0 ? (last + 7) % 8 : (last + 6) % 8;
        int next = -1;
        for (int k = 0; k < 8 && next < 0; ++k) {
            const int candidate = (search + k) % 8;
            if (inside(x + kChainStepX[candidate], y + kChainStepY[candidate])) next = candidate;
        }
        if (next < 0) break;  // a single pixel
        // Position alone is not enough, since an outline can pass through its start pixel and
        // leave it another way before it is complete.
        if (x == outline.x0 && y == outline.y0 && next == first) break;
        if (first < 0) first = next;
        outline.directions.push_back(next);
        x += kChainStepX[next];
        y += kChainStepY[next];
        last = next;
    }
    return outline;
}

}  // namespace photo_kit
