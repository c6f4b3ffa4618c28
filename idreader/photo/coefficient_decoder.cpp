#include "coefficient_decoder.h"

#include <algorithm>
#include <cstdlib>

namespace card_photo {
namespace {

constexpr int kLevels = 4;

// The component's segment and its own copy of the decoder, which the compiler can keep in registers
// while the planes are written (the work state's copy is updated once the component ends).
class ComponentStream {
public:
    ComponentStream(const QmDecoder& decoder, const CodedSegment& segment)
        : decoder_(decoder), segment_(segment) {}

    template <int kAlphabet>
    int Decode(SymbolModel& model) {
        return DecodeSymbolOf<kAlphabet>(decoder_, model, segment_);
    }
    bool Exhausted() const { return SegmentExhausted(decoder_, segment_); }
    const QmDecoder& decoder() const { return decoder_; }

private:
    QmDecoder decoder_;
    const CodedSegment& segment_;
};

void ListAppend(int row, int column, PositionList& list) {
    list.entries[list.count] = {row, column};
    ++list.count;
}

bool BecomesSignificant(int symbol) { return symbol == kBecamePositive || symbol == kBecameNegative; }

void MakeSignificant(PhotoWorkState& state, int row, int column, int symbol, int32_t threshold) {
    state.coefficients[row][column] = symbol == kBecamePositive ? threshold : -threshold;
    ListAppend(row, column, state.significance_list);
}

bool Codes(const PhotoWorkState& state, int row, int column) { return state.shape_pyramid[row][column] == 1; }

// A significant coefficient is never 0 (its magnitude is at least the threshold it passed), and an
// insignificant one is always 0.
bool Significant(const PhotoWorkState& state, int row, int column) {
    return state.coefficients[row][column] != 0;
}

constexpr uint8_t kHasCoefficient = 1;
constexpr uint8_t kHasDescendantInShape = 2;

// Returns true when the segment ran out; the deciding symbol is then dropped.
bool LowBandPass(PhotoWorkState& state, ComponentStream& stream, int32_t threshold) {
    for (int r = 0; r < kLowBandRows; ++r) {
        for (int c = 0; c < kLowBandColumns; ++c) {
            if (!Codes(state, r, c) || Significant(state, r, c)) continue;
            const int symbol = stream.Decode<3>(state.coefficient_models.low_band);
            if (stream.Exhausted()) return true;
            if (BecomesSignificant(symbol)) MakeSignificant(state, r, c, symbol, threshold);
        }
    }
    return false;
}

void ListAppend(BandPlace place, BandPlaceList& list) {
    list.entries[list.count] = place;
    ++list.count;
}

// Column-major bands run down each column in turn; the others along each row.
bool ScansByColumn(int orientation) { return orientation == 1; }

// The line of the scan a place lies on (its column or its row), and a place from line and offset.
int LineOf(BandPlace place, bool by_column) { return by_column ? place.column : place.row; }
int OffsetOf(BandPlace place, bool by_column) { return by_column ? place.row : place.column; }
BandPlace PlaceAt(int line, int offset, bool by_column) {
    return by_column ? BandPlace{static_cast<uint8_t>(offset), static_cast<uint8_t>(line)}
                     : BandPlace{static_cast<uint8_t>(line), static_cast<uint8_t>(offset)};
}

// Every place of a level-4 band in scanning order: no zerotree root lies above them.
void ListWholeBand(int orientation, BandPlaceList& visits) {
    const DetailBand band = DetailBandOf(kLevels, orientation);
    const bool by_column = ScansByColumn(orientation);
    const int first_line = by_column ? band.first_column : band.first_row;
    const int lines = by_column ? band.columns : band.rows;
    const int first_offset = by_column ? band.first_row : band.first_column;
    const int offsets = by_column ? band.rows : band.columns;
    visits.count = 0;
    for (int line = first_line; line < first_line + lines; ++line) {
        for (int offset = first_offset; offset < first_offset + offsets; ++offset) {
            ListAppend(PlaceAt(line, offset, by_column), visits);
        }
    }
}

// The children of the open places of the band above, in the scanning order of their own band:
// each line of parents gives two lines of children, each parent two places on each.
void ListChildren(const BandPlaceList& parents, int orientation, BandPlaceList& visits) {
    const bool by_column = ScansByColumn(orientation);
    visits.count = 0;
    int32_t first = 0;
    while (first < parents.count) {
        const int line = LineOf(parents.entries[first], by_column);
        int32_t end = first + 1;
        while (end < parents.count && LineOf(parents.entries[end], by_column) == line) ++end;
        for (int child_line = 2 * line; child_line <= 2 * line + 1; ++child_line) {
            for (int32_t i = first; i < end; ++i) {
                const int offset = 2 * OffsetOf(parents.entries[i], by_column);
                ListAppend(PlaceAt(child_line, offset, by_column), visits);
                ListAppend(PlaceAt(child_line, offset + 1, by_column), visits);
            }
        }
        first = end;
    }
}

// One place that no zerotree root above hides. Returns true when the segment ran out; otherwise
// adds the place to the open ones when its children are to be visited too.
bool CodePlace(PhotoWorkState& state, ComponentStream& stream, int level, BandPlace place, int32_t threshold,
               BandPlaceList& open) {
    CoefficientModels& models = state.coefficient_models;
    const int r = place.row;
    const int c = place.column;
    const uint8_t kind = state.place_kinds[r][c];
    bool zerotree_root = false;
    if ((kind & kHasCoefficient) != 0) {
        if (!Significant(state, r, c)) {
            const int decision =
                level == 1 ? stream.Decode<3>(models.finest_band) : stream.Decode<4>(models.subband);
            if (stream.Exhausted()) return true;
            if (BecomesSignificant(decision)) MakeSignificant(state, r, c, decision, threshold);
            zerotree_root = decision == kZerotreeRoot;
        }
    } else if (level > 1 && (kind & kHasDescendantInShape) != 0) {
        // No end test here: the next tested decision catches it.
        zerotree_root = stream.Decode<2>(models.zerotree) == 0;
    }
    // Without a descendant in the shape, no place below is ever coded.
    if (!zerotree_root && (kind & kHasDescendantInShape) != 0) ListAppend(place, open);
    return false;
}

bool DecodeSubbandPass(PhotoWorkState& state, ComponentStream& stream, int level, int orientation,
                       int32_t threshold) {
    BandPlaceList& visits = state.band_visits;
    auto& open_lists = state.open_places[orientation - 1];
    if (level == kLevels) {
        ListWholeBand(orientation, visits);
    } else {
        ListChildren(open_lists[(level + 1) & 1], orientation, visits);
    }
    BandPlaceList& open = open_lists[level & 1];
    open.count = 0;
    for (int32_t i = 0; i < visits.count; ++i) {
        if (CodePlace(state, stream, level, visits.entries[i], threshold, open)) return true;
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
        if (stream.Decode<2>(state.coefficient_models.refinement) == 1) magnitude |= half;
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

// Planes top_plane down to 0, until the segment is exhausted.
std::optional<PhotoMessage> DecodePlanes(PhotoWorkState& state, ComponentStream& stream, int top_plane) {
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

}  // namespace

DetailBand DetailBandOf(int level, int orientation) {
    const int rows = kPlaneRows >> level;
    const int columns = kPlaneColumns >> level;
    return {orientation == 1 ? 0 : rows, orientation == 2 ? 0 : columns, rows, columns};
}

void ClassifyPlaces(const ShapePlane& pyramid, Plane<uint8_t>& place_kinds) {
    // Finest level first, so that each place can look at its four children.
    for (int level = 1; level <= kLevels; ++level) {
        for (int orientation = 1; orientation <= 3; ++orientation) {
            const DetailBand band = DetailBandOf(level, orientation);
            for (int r = band.first_row; r < band.first_row + band.rows; ++r) {
                for (int c = band.first_column; c < band.first_column + band.columns; ++c) {
                    uint8_t kind = pyramid[r][c] == 1 ? kHasCoefficient : 0;
                    if (level > 1) {
                        for (int child = 0; child < 4; ++child) {
                            const int cr = 2 * r + child / 2;
                            const int cc = 2 * c + child % 2;
                            if (pyramid[cr][cc] == 1 || (place_kinds[cr][cc] & kHasDescendantInShape) != 0) {
                                kind |= kHasDescendantInShape;
                            }
                        }
                    }
                    place_kinds[r][c] = kind;
                }
            }
        }
    }
}

std::optional<PhotoMessage> CheckTopPlanes(const std::array<CodedSegment, kComponents>& segments) {
    for (const CodedSegment& segment : segments) {
        if (segment.data[0] > kMaxTopPlane) return PhotoMessage::kMissingMarker;
    }
    return std::nullopt;
}

std::optional<PhotoMessage> DecodeComponentCoefficients(PhotoWorkState& state, const CodedSegment& segment) {
    CoefficientModels& models = state.coefficient_models;
    InitSymbolModel(models.low_band, 3);
    InitSymbolModel(models.subband, 4);
    InitSymbolModel(models.finest_band, 3);
    InitSymbolModel(models.zerotree, 2);
    InitSymbolModel(models.refinement, 2);
    // Only the coefficients of the list can be other than 0 (ClearCoefficients made it so).
    PositionList& list = state.significance_list;
    for (int32_t i = 0; i < list.count; ++i)
        state.coefficients[list.entries[i].row][list.entries[i].column] = 0;
    list.count = 0;
    QmInitDecoder(state.decoder, segment, 2);
    const int top_plane = segment.data[0];
    if (top_plane > kMaxTopPlane) return PhotoMessage::kMissingMarker;

    ComponentStream stream(state.decoder, segment);
    const std::optional<PhotoMessage> outcome = DecodePlanes(state, stream, top_plane);
    state.decoder = stream.decoder();
    return outcome;
}

void ClearCoefficients(PhotoWorkState& state) {
    for (auto& row : state.coefficients) row.fill(0);
    state.significance_list.count = 0;
}

}  // namespace card_photo
