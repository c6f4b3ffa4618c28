/*
 * Codes symbols and fixed-width numbers as binary decisions along a model's tree. EncodeSymbol has
 * FindPath search from the root for the symbol's leaf, then feeds the decisions to the encoder in
 * order, each with the context of its node; EncodeBits does this once per bit.
 */
#include "symbol_encoder.h"

#include <stdexcept>

namespace photo_kit {
namespace {

struct Step {
    int node;
    int decision;
};

// The decisions from node down to the leaf holding symbol; count is 0 when the symbol is not below node.
int FindPath(const card_photo::SymbolTree& tree, int node, int symbol, Step* path, int depth) {
    // Keeps the path within its array and ends the descent if links form a loop.
    if (depth >= card_photo::kModelContexts) return 0;
    const card_photo::TreeNode& entry = tree[node];
    for (int decision = 0; decision < 2; ++decision) {
        const int leaf = decision == 0 ? entry.leaf0 : entry.leaf1;
        const int value = decision == 0 ? entry.value0 : entry.value1;
        path[depth] = {node, decision};
        if (leaf == 1 && value == symbol) return depth + 1;
        // Node 0 is the root, so a link to 0 leads nowhere and is skipped.
        if (leaf == 0 && value != 0) {
            if (const int count = FindPath(tree, value, symbol, path, depth + 1)) return count;
        }
    }
    return 0;
}

}  // namespace

void EncodeSymbol(QmEncoder& encoder, card_photo::SymbolModel& model, int symbol) {
    Step path[card_photo::kModelContexts];
    const int count = FindPath(model.tree, 0, symbol, path, 0);
    // Thrown before anything is coded, so the encoder and the contexts stay as they were.
    if (count == 0) throw std::invalid_argument("symbol outside the model's alphabet");
    for (int i = 0; i < count; ++i) {
        encoder.Encode(model.contexts[path[i].node], path[i].decision);
    }
}

void EncodeBits(QmEncoder& encoder, card_photo::SymbolModel& model, uint32_t value, int n) {
    // Bits above the lowest n are dropped: 300 in 8 bits is coded as 44.
    for (int bit = n - 1; bit >= 0; --bit) {
        EncodeSymbol(encoder, model, static_cast<int>((value >> bit) & 1));
    }
}

}  // namespace photo_kit
