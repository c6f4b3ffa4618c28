#include "coefficient_decoder.h"

#include <algorithm>
#include <cstdlib>

namespace card_photo {
namespace {

constexpr int kLevels = 4;

class ComponentStream {
public:
    ComponentStream(PhotoWorkState& state, const CodedSegment& segment) : state_(state), segment_(segment) {}

    int Decode(SymbolModel& model) { return DecodeSymbol(state_.decoder, model, segment_); }
    bool Exhausted() const { return SegmentExhausted(state_.decoder, segment_); }

private:
    PhotoWorkState& state_;
    const CodedSegment& segment_;
};

void ListAppend(int row, int column, PositionList& list) {
    list.entries[list.count] = {row, column};
    ++list.count;
}

bool BecomesSignificant(int symbol) { return symbol == kBecamePositive || symbol == kBecameNegative; }

void MakeSignificant(PhotoWorkState& state, int row, int column, int symbol, int32_t threshold) {
    state.coefficients[row][column] = symbol == kBecamePositive ? threshold : -threshold;
    state.significance[row][column] = 1;
    ListAppend(row, column, state.significance_list);
}

bool Codes(const PhotoWorkState& state, int row, int column) { return state.shape_pyramid[row][column] == 1; }

constexpr uint8_t kHasCoefficient = 1;
constexpr uint8_t kHasDescendantInShape = 2;

// Returns true when the segment ran out; the deciding symbol is then dropped.
bool LowBandPass(PhotoWorkState& state, ComponentStream& stream, int32_t threshold) {
    for (int r = 0; r < kLowBandRows; ++r) {
        for (int c = 0; c < kLowBandColumns; ++c) {
            if (!Codes(state, r, c) || state.significance[r][c] != 0) continue;
            const int symbol = stream.Decode(state.coefficient_models.low_band);
            if (stream.Exhausted()) return true;
            if (BecomesSignificant(symbol)) MakeSignificant(state, r, c, symbol, threshold);
        }
    }
    return false;
}

// One place of a detail band. Every place of every band is visited in each bit plane, so each visit
// also records whether the place's children are hidden by a zerotree root: the nearest ancestor
// coded in this plane decides, and the levels above are done before the levels below.
bool CodePlace(PhotoWorkState& state, ComponentStream& stream, int level, int r, int c, int32_t threshold) {
    CoefficientModels& models = state.coefficient_models;
    const bool hidden = level < kLevels && state.ancestor_marks[r >> 1][c >> 1] != 0;
    const uint8_t kind = state.place_kinds[r][c];
    int32_t decision = kNotCoded;
    if ((kind & kHasCoefficient) != 0) {
        if (state.significance[r][c] == 0 && !hidden) {
            decision = stream.Decode(level == 1 ? models.finest_band : models.subband);
            if (stream.Exhausted()) return true;
            if (BecomesSignificant(decision)) MakeSignificant(state, r, c, decision, threshold);
        }
    } else if (level > 1 && !hidden && (kind & kHasDescendantInShape) != 0) {
        // No end test here: the next tested decision catches it.
        decision = stream.Decode(models.zerotree) == 0 ? kEmptyZerotreeRoot : kEmptyDescendantsCoded;
    }
    state.ancestor_marks[r][c] =
        decision == kNotCoded ? hidden : decision == kZerotreeRoot || decision == kEmptyZerotreeRoot;
    return false;
}

bool DecodeSubbandPass(PhotoWorkState& state, ComponentStream& stream, int level, int orientation,
                       int32_t threshold) {
    const DetailBand band = DetailBandOf(level, orientation);
    const int row_end = band.first_row + band.rows;
    const int column_end = band.first_column + band.columns;
    if (orientation == 1) {
        for (int c = band.first_column; c < column_end; ++c) {
            for (int r = band.first_row; r < row_end; ++r) {
                if (CodePlace(state, stream, level, r, c, threshold)) return true;
            }
        }
        return false;
    }
    for (int r = band.first_row; r < row_end; ++r) {
        for (int c = band.first_column; c < column_end; ++c) {
            if (CodePlace(state, stream, level, r, c, threshold)) return true;
        }
    }
    return false;
}

int32_t Magnitude(const PhotoWorkState& state, const Position& p) {
    return std::abs(state.coefficients[p.row][p.column]);
}

bool RefinementPass(PhotoWorkState& state, ComponentStream& stream, int plane) {
    const int32_t half = int32_t{1} << (plane - 1);
    const PositionList& list = state.significance_list;
    for (int32_t i = 0; i < list.count; ++i) {
        const Position p = list.entries[i];
        int32_t magnitude = Magnitude(state, p);
        if (stream.Decode(state.coefficient_models.refinement) == 1) magnitude |= half;
        if (stream.Exhausted()) return true;
        int32_t& coefficient = state.coefficients[p.row][p.column];
        coefficient = coefficient < 0 ? -magnitude : magnitude;
    }
    return false;
}

// Keeps the list in decreasing magnitude: within each run that agrees on the bits known before this
// plane, the entries with the bit just refined go first, each group in its order.
std::optional<PhotoMessage> Reorder(PhotoWorkState& state, int plane, int top_plane) {
    const uint32_t known = (uint32_t{2} << top_plane) - (uint32_t{1} << plane);
    const uint32_t half = uint32_t{1} << (plane - 1);
    PositionList& list = state.significance_list;
    PositionList& buffer = state.partition_buffer;
    int32_t i = 0;
    while (i < list.count) {
        const uint32_t run_bits = static_cast<uint32_t>(Magnitude(state, list.entries[i])) & known;
        int32_t end = i + 1;
        while (end < list.count &&
               (static_cast<uint32_t>(Magnitude(state, list.entries[end])) & known) == run_bits) {
            ++end;
        }
        int32_t front = i;
        buffer.count = 0;
        for (int32_t j = i; j < end; ++j) {
            const Position p = list.entries[j];
            if ((static_cast<uint32_t>(Magnitude(state, p)) & half) != 0) {
                list.entries[front++] = p;
            } else {
                if (buffer.count >= kPositionListCapacity) return PhotoMessage::kPartitionFull;
                ListAppend(p.row, p.column, buffer);
            }
        }
        std::copy(buffer.entries.begin(), buffer.entries.begin() + buffer.count,
                  list.entries.begin() + front);
        i = end;
    }
    return std::nullopt;
}

}  // namespace

DetailBand DetailBandOf(int level, int orientation) {
    const int rows = kPlaneRows >> level;
    const int columns = kPlaneColumns >> level;
    return {orientation == 1 ? 0 : rows, orientation == 2 ? 0 : columns, rows, columns};
}

void ClassifyPlaces(PhotoWorkState& state) {
    // Finest level first, so that each place can look at its four children.
    for (int level = 1; level <= kLevels; ++level) {
        for (int orientation = 1; orientation <= 3; ++orientation) {
            const DetailBand band = DetailBandOf(level, orientation);
            for (int r = band.first_row; r < band.first_row + band.rows; ++r) {
                for (int c = band.first_column; c < band.first_column + band.columns; ++c) {
                    uint8_t kind = Codes(state, r, c) ? kHasCoefficient : 0;
                    if (level > 1) {
                        for (int child = 0; child < 4; ++child) {
                            const int cr = 2 * r + child / 2;
                            const int cc = 2 * c + child % 2;
                            if (Codes(state, cr, cc) ||
                                (state.place_kinds[cr][cc] & kHasDescendantInShape) != 0) {
                                kind |= kHasDescendantInShape;
                            }
                        }
                    }
                    state.place_kinds[r][c] = kind;
                }
            }
        }
    }
}

std::optional<PhotoMessage> DecodeComponentCoefficients(PhotoWorkState& state, const CodedSegment& segment) {
    CoefficientModels& models = state.coefficient_models;
    InitSymbolModel(models.low_band, 3);
    InitSymbolModel(models.subband, 4);
    InitSymbolModel(models.finest_band, 3);
    InitSymbolModel(models.zerotree, 2);
    InitSymbolModel(models.refinement, 2);
    for (auto& row : state.coefficients) row.fill(0);
    for (auto& row : state.significance) row.fill(0);
    QmInitDecoder(state.decoder, segment, 2);
    const int top_plane = segment.data[0];
    state.significance_list.count = 0;
    if (top_plane > kMaxTopPlane) return PhotoMessage::kMissingMarker;

    ComponentStream stream(state, segment);
    for (int plane = top_plane; plane >= 0; --plane) {
        if (stream.Exhausted()) return std::nullopt;
        const int32_t threshold = int32_t{1} << plane;
        if (LowBandPass(state, stream, threshold)) return std::nullopt;
        for (int level = kLevels; level >= 1; --level) {
            for (int orientation = 1; orientation <= 3; ++orientation) {
                if (DecodeSubbandPass(state, stream, level, orientation, threshold)) return std::nullopt;
            }
        }
        if (stream.Exhausted()) return std::nullopt;
        if (plane > 0) {
            if (RefinementPass(state, stream, plane)) return std::nullopt;
            if (auto rejection = Reorder(state, plane, top_plane)) return rejection;
        }
    }
    return std::nullopt;
}

}  // namespace card_photo
