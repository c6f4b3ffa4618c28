#pragma once

#include <array>
#include <cstdint>

#include "coded_segment.h"
#include "qm_decoder.h"

namespace card_photo {

// A node of a symbol model's decision tree, decided in the context of the same number. For each
// decision a leaf flag of 1 makes the value the symbol; 0 makes it the next node.
struct TreeNode {
    int8_t leaf0;
    int8_t value0;
    int8_t leaf1;
    int8_t value1;
};

inline constexpr int kModelContexts = 8;
using SymbolTree = std::array<TreeNode, kModelContexts>;

// An alphabet of 2, 3, 4 or 8 symbols coded as a walk down a fixed binary tree of adaptive contexts,
// each context a state byte of QmDecode.
struct SymbolModel {
    std::array<uint8_t, kModelContexts> contexts;
    SymbolTree tree;
};

// The tree of an alphabet size, or nullptr for a size without one.
const SymbolTree* SymbolTreeFor(int alphabet);

// Fresh statistics; the tree of the alphabet (another size keeps the tree as it was).
void InitSymbolModel(SymbolModel& model, int alphabet);

// Inline: it runs once for every symbol of every stream.
inline int DecodeSymbol(QmDecoder& decoder, SymbolModel& model, const CodedSegment& segment) {
    int node = 0;
    for (;;) {
        const TreeNode& entry = model.tree[node];
        const int decision = QmDecode(decoder, model.contexts[node], segment);
        const int leaf = decision == 0 ? entry.leaf0 : entry.leaf1;
        const int value = decision == 0 ? entry.value0 : entry.value1;
        if (leaf == 1) {
            return value;
        }
        node = value;
    }
}

// DecodeSymbol for the contexts of a model of the given alphabet, its tree walked without reading it:
// the same decisions in the same contexts.
template <int kAlphabet>
inline int DecodeSymbolOf(QmDecoder& decoder, uint8_t* states, const CodedSegment& segment) {
    static_assert(kAlphabet == 2 || kAlphabet == 3 || kAlphabet == 4);
    const int first = QmDecode(decoder, states[0], segment);
    if constexpr (kAlphabet == 2) {
        return first;
    } else if constexpr (kAlphabet == 3) {
        return first == 1 ? 2 : QmDecode(decoder, states[1], segment);
    } else {
        // Each first decision with its own second, so that callers branch on the symbol's halves.
        if (first == 0) return QmDecode(decoder, states[1], segment);
        return 2 + QmDecode(decoder, states[2], segment);
    }
}

// An n-bit unsigned number, most significant bit first, each bit one symbol of the model; -1 for n <= 0.
int32_t DecodeBits(QmDecoder& decoder, SymbolModel& model, const CodedSegment& segment, int n);

}  // namespace card_photo
