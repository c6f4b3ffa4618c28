/*
 * Turns a plane of coefficients into the sequence of decisions that a zerotree bit-plane decoder
 * takes, and either encodes them all or stops after a given number. For each plane the walk scans
 * the low band, then the detail bands from coarse to fine, and, unless it is the last, refines the
 * coefficients found so far and reorders them. Beside the true values it keeps a view of what the
 * decoder knows at that point, which decides what can be skipped. Decisions leave through a
 * callback, so encoding and counting follow the same walk.
 */
#include "coefficient_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "coefficient_decoder.h"
#include "qm_encoder.h"
#include "symbol_encoder.h"

namespace photo_kit {
namespace {

using card_photo::Plane;
using card_photo::ShapePlane;

struct Position {
    int row;
    int column;
};

// The models of one component's stream, as the decoder sets them up for each component.
struct CoefficientModels {
    card_photo::SymbolModel low_band;     // 3 symbols
    card_photo::SymbolModel subband;      // 4 symbols, levels 2 to 4
    // Level 1 has no descendants, so an isolated zero cannot occur and one symbol fewer is needed.
    card_photo::SymbolModel finest_band;  // 3 symbols, level 1
    card_photo::SymbolModel zerotree;     // 2 symbols, places without a coefficient
    card_photo::SymbolModel refinement;   // 2 symbols
};

// Walks the code as the decoder does, handing each decision to emit; emit returns false to stop.
class CoefficientCoder {
public:
    using Emit = std::function<bool(card_photo::SymbolModel& model, int symbol)>;

    CoefficientCoder(const Plane<int32_t>& coefficients, const ShapePlane& pyramid, Emit emit)
        : source_(coefficients), emit_(std::move(emit)) {
        for (auto& row : *states_) row.fill(card_photo::kNotCoded);
        view_->shape_pyramid = pyramid;
        CoefficientModels& models = models_;
        card_photo::InitSymbolModel(models.low_band, 3);
        card_photo::InitSymbolModel(models.subband, 4);
        card_photo::InitSymbolModel(models.finest_band, 3);
        card_photo::InitSymbolModel(models.zerotree, 2);
        card_photo::InitSymbolModel(models.refinement, 2);
    }

    // Codes planes top_plane to 0; false when emit stopped it.
    bool Run(int top_plane) {
        // A value of -13 coded from plane 3 is found at threshold 8 as -8, refined to -12 by bit
        // 4, left alone by bit 2 and brought to -13 by bit 1. Each plane refines with the bit of
        // the next one down, so plane 0 has none to add.
        for (int plane = top_plane; plane >= 0; --plane) {
            // Decisions last for one plane: below a zerotree root of the previous plane,
            // coefficients may become significant at the lower threshold.
            for (auto& row : *states_) row.fill(card_photo::kNotCoded);
            threshold_ = int32_t{1} << plane;
            if (!LowBand() || !DetailBands()) return false;
            if (plane > 0) {
                if (!Refine(plane)) return false;
                Reorder(plane - 1);
            }
        }
        return true;
    }

    const Plane<int32_t>& decoded() const { return view_->coefficients; }

private:
    // Non-zero can stand for already found because Code stores plus or minus the threshold, at
    // least 1, and Refine only moves values away from 0.
    bool Significant(int r, int c) const { return view_->coefficients[r][c] != 0; }
    bool Coded(int r, int c) const { return view_->shape_pyramid[r][c] == 1; }
    int32_t Source(int r, int c) const { return source_[r][c]; }

    int SignificanceSymbol(int r, int c) const {
        // The -1 is not a symbol; it leaves the caller to choose the kind of zero. Beyond this
        // line the value is non-zero, since the threshold is at least 1.
        if (std::abs(Source(r, c)) < threshold_) return -1;
        return Source(r, c) > 0 ? card_photo::kBecamePositive : card_photo::kBecameNegative;
    }

    // True when no descendant still to be found significant is significant in this plane.
    bool DescendantsInsignificant(int level, int r, int c) const {
        // Descendants k levels down fill a square of side 2^k at (r << k, c << k): for level 3, 2
        // x 2 places and then 4 x 4. Level 1 has none and gives true.
        for (int k = 1; k < level; ++k) {
            const int size = 1 << k;
            for (int rr = r << k; rr < (r << k) + size; ++rr) {
                for (int cc = c << k; cc < (c << k) + size; ++cc) {
                    if (Coded(rr, cc) && !Significant(rr, cc) && std::abs(Source(rr, cc)) >= threshold_)
                        return false;
                }
            }
        }
        return true;
    }

    bool Code(card_photo::SymbolModel& model, int r, int c, int symbol) {
        // Emitting comes before any change, so a refused decision leaves the decoder's view as it
        // was.
        if (!emit_(model, symbol)) return false;
        (*states_)[r][c] = symbol;
        if (symbol == card_photo::kBecamePositive || symbol == card_photo::kBecameNegative) {
            view_->coefficients[r][c] = symbol == card_photo::kBecamePositive ? threshold_ : -threshold_;
            list_.push_back({r, c});
        }
        return true;
    }

    bool LowBand() {
        for (int r = 0; r < card_photo::kLowBandRows; ++r) {
            for (int c = 0; c < card_photo::kLowBandColumns; ++c) {
                if (!Coded(r, c) || Significant(r, c)) continue;
                const int symbol = SignificanceSymbol(r, c);
                // A low-band zero is coded as a root without a look at its descendants.
                // AncestorMarked does not climb beyond level 4, so this root prunes nothing.
                if (!Code(models_.low_band, r, c, symbol < 0 ? card_photo::kZerotreeRoot : symbol)) {
                    return false;
                }
            }
        }
        return true;
    }

    bool Place(int level, int r, int c) {
        CoefficientModels& models = models_;
        if (Coded(r, c)) {
            // Nothing is emitted for a value already found or covered by a root. The state stays
            // kNotCoded, so deeper places look past this one to the ancestor that decided.
            if (Significant(r, c) || AncestorMarked(*states_, level, r, c)) return true;
            int symbol = SignificanceSymbol(r, c);
            if (symbol < 0) {
                symbol = level > 1 && !DescendantsInsignificant(level, r, c) ? card_photo::kIsolatedZero
                                                                             : card_photo::kZerotreeRoot;
            }
            return Code(level == 1 ? models.finest_band : models.subband, r, c, symbol);
        }
        // A place without a coefficient takes a decision only when no root covers it and shape
        // places lie below it.
        if (level == 1 || AncestorMarked(*states_, level, r, c) ||
            !DescendantInShape(view_->shape_pyramid, level, r, c)) {
            return true;
        }
        const int symbol = DescendantsInsignificant(level, r, c) ? 0 : 1;
        if (!emit_(models.zerotree, symbol)) return false;
        (*states_)[r][c] = symbol == 0 ? card_photo::kEmptyZerotreeRoot : card_photo::kEmptyDescendantsCoded;
        return true;
    }

    bool DetailBands() {
        // Coarse levels come first because Place relies on decisions already taken for the
        // ancestors in this plane.
        for (int level = 4; level >= 1; --level) {
            for (int orientation = 1; orientation <= 3; ++orientation) {
                const card_photo::DetailBand band = card_photo::DetailBandOf(level, orientation);
                for (int i = 0; i < band.rows * band.columns; ++i) {
                    // Orientation 1 goes down the columns, the others along the rows.
                    const int r = band.first_row + (orientation == 1 ? i % band.rows : i / band.columns);
                    const int c = band.first_column + (orientation == 1 ? i / band.rows : i % band.columns);
                    if (!Place(level, r, c)) return false;
                }
            }
        }
        return true;
    }

    bool Refine(int plane) {
        const int32_t half = int32_t{1} << (plane - 1);
        for (const Position& p : list_) {
            const int bit = (std::abs(Source(p.row, p.column)) & half) != 0 ? 1 : 0;
            if (!emit_(models_.refinement, bit)) return false;
            int32_t& value = view_->coefficients[p.row][p.column];
            if (bit == 1) value = value < 0 ? value - half : value + half;
        }
        return true;
    }

    // Stable sort by the known magnitude bits, highest first: what the decoder's run partition keeps.
    void Reorder(int lowest_known_bit) {
        // Refine emits bits in list order, so the order must match the decoder's. After plane 3,
        // known magnitudes 8, 12, 8 shift to 2, 3, 2: the 12 moves to the front and the two 8s
        // keep their order.
        std::stable_sort(list_.begin(), list_.end(), [&](const Position& a, const Position& b) {
            return std::abs(view_->coefficients[a.row][a.column]) >> lowest_known_bit >
                   std::abs(view_->coefficients[b.row][b.column]) >> lowest_known_bit;
        });
    }

    const Plane<int32_t>& source_;
    Emit emit_;
    std::unique_ptr<card_photo::PhotoWorkState> view_ = std::make_unique<card_photo::PhotoWorkState>();
    std::unique_ptr<Plane<int32_t>> states_ = std::make_unique<Plane<int32_t>>();
    CoefficientModels models_{};
    std::vector<Position> list_;
    int32_t threshold_ = 0;
};

}  // namespace

// The parent lies one level up at half the row and column. Ancestors without a decision are passed
// over and the first one with a decision settles the answer. At level 4 the loop does not run and
// the result is false.
bool AncestorMarked(const Plane<int32_t>& states, int level, int row, int column) {
    row >>= 1;
    column >>= 1;
    for (; level < 4; ++level) {
        const int32_t decision = states[row][column];
        if (decision != card_photo::kNotCoded) {
            return decision == card_photo::kZerotreeRoot || decision == card_photo::kEmptyZerotreeRoot;
        }
        row >>= 1;
        column >>= 1;
    }
    return false;
}

bool DescendantInShape(const ShapePlane& pyramid, int level, int row, int column) {
    for (int k = 1; k < level; ++k) {
        const int size = 1 << k;
        for (int r = row << k; r < (row << k) + size; ++r) {
            for (int c = column << k; c < (column << k) + size; ++c) {
                if (pyramid[r][c] == 1) return true;
            }
        }
    }
    return false;
}

int TopPlaneFor(const Plane<int32_t>& coefficients, const ShapePlane& pyramid) {
    int32_t largest = 0;
    for (int r = 0; r < card_photo::kPlaneRows; ++r) {
        for (int c = 0; c < card_photo::kPlaneColumns; ++c) {
            if (pyramid[r][c] == 1) largest = std::max(largest, std::abs(coefficients[r][c]));
        }
    }
    // For a largest magnitude of 13, shifts by 1, 2 and 3 leave 6, 3 and 1, and a shift by 4
    // leaves 0, so the top plane is 3. An empty shape or all zeros gives plane 0.
    int top = 0;
    while ((largest >> (top + 1)) != 0) ++top;
    return top;
}

std::vector<uint8_t> EncodeCoefficients(const Plane<int32_t>& coefficients, const ShapePlane& pyramid,
                                        int top_plane) {
    QmEncoder encoder;
    CoefficientCoder coder(coefficients, pyramid, [&](card_photo::SymbolModel& model, int symbol) {
        EncodeSymbol(encoder, model, symbol);
        return true;
    });
    coder.Run(top_plane);
    return encoder.Finish();
}

Plane<int32_t> CoefficientsAfter(const Plane<int32_t>& coefficients, const ShapePlane& pyramid, int top_plane,
                                 std::size_t decisions) {
    // Compared before it is incremented: with decisions = 2 the first two calls are accepted and
    // the third stops the walk. A number beyond the end of the code lets the walk finish.
    std::size_t taken = 0;
    CoefficientCoder coder(coefficients, pyramid,
                           [&](card_photo::SymbolModel&, int) { return taken++ < decisions; });
    coder.Run(top_plane);
    return coder.decoded();
}

}  // namespace photo_kit
