/*
 * Supplies the fixed decision trees of the symbol alphabets, resets a model to one of them and
 * reads plain binary numbers through a model. Nodes are numbered as the contexts are, so
 * DecodeSymbol indexes both with one number as it walks from node 0 to a leaf. InitSymbolModel has
 * to come before decoding, as it puts the tree into the model.
 */
#include "symbol_model.h"

namespace card_photo {
namespace {

constexpr TreeNode Node(int leaf0, int value0, int leaf1, int value1) {
    return {static_cast<int8_t>(leaf0), static_cast<int8_t>(value0), static_cast<int8_t>(leaf1),
            static_cast<int8_t>(value1)};
}
constexpr TreeNode Symbols(int on0, int on1) { return Node(1, on0, 1, on1); }
constexpr TreeNode Nodes(int on0, int on1) { return Node(0, on0, 0, on1); }
constexpr TreeNode NodeThenSymbol(int on0, int on1) { return Node(0, on0, 1, on1); }

// 4 and 8 symbols: the binary digits, most significant first, one context per prefix.
constexpr SymbolTree kTwoSymbols = {Symbols(0, 1)};
constexpr SymbolTree kThreeSymbols = {NodeThenSymbol(1, 2), Symbols(0, 1)};
constexpr SymbolTree kFourSymbols = {Nodes(1, 2), Symbols(0, 1), Symbols(2, 3)};
// Symbol 5 is 101: node 0 leads to node 4, node 4 to node 5, which ends in 5.
constexpr SymbolTree kEightSymbols = {Nodes(1, 4), Nodes(2, 3),   Symbols(0, 1), Symbols(2, 3),
                                      Nodes(5, 6), Symbols(4, 5), Symbols(6, 7)};

}  // namespace

const SymbolTree* SymbolTreeFor(int alphabet) {
    switch (alphabet) {
        case 2:
            return &kTwoSymbols;
        case 3:
            return &kThreeSymbols;
        case 4:
            return &kFourSymbols;
        case 8:
            return &kEightSymbols;
        default:
            return nullptr;
    }
}

void InitSymbolModel(SymbolModel& model, int alphabet) {
    model.contexts.fill(0);
    if (const SymbolTree* tree = SymbolTreeFor(alphabet)) {
        model.tree = *tree;
    }
}

int32_t DecodeBits(QmDecoder& decoder, SymbolModel& model, const CodedSegment& segment, int n) {
    if (n <= 0) {
        return -1;
    }
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        // Decisions 1, 0, 1 give 1, 2, 5; a two-symbol model codes every bit in context 0.
        value = (value << 1) | static_cast<uint32_t>(DecodeSymbol(decoder, model, segment));
    }
    return static_cast<int32_t>(value);
}

}  // namespace card_photo
