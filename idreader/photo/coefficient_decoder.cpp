#include "coefficient_decoder.h"

namespace card_photo {
namespace {

constexpr int kLevels = 4;

constexpr uint8_t kHasCoefficient = 1;
constexpr uint8_t kHasDescendantInShape = 2;
constexpr uint8_t kSignificant = 4;  // in place_flags only

// The contexts of a component stream, one state byte each, all fresh at the segment's start: a
// model of n symbols takes n - 1 contexts from its first.
enum StreamContext : int {
    kSubband = 0,     // 4 symbols, levels 2 to 4
    kZerotree = 3,    // 2 symbols, places without a coefficient
    kLowBand = 4,     // 3 symbols
    kFinestBand = 6,  // 3 symbols, level 1
    kRefinement = 8,  // 2 symbols
    kStreamContexts = 9,
};

int PlaceOf(int row, int column) { return row * kPlaceStride + column; }

bool BecomesSignificant(int symbol) { return symbol == kBecamePositive || symbol == kBecameNegative; }

// The steps between places along a line of a band's scan and from one line to the next: column-major
// bands run down each column in turn, the others along each row.
template <int kOrientation>
constexpr int kAlong = kOrientation == 1 ? kPlaceStride : 1;
template <int kOrientation>
constexpr int kAcross = kOrientation == 1 ? 1 : kPlaceStride;

// A band's open places as they are listed; the counts stay in registers until Close.
class OpenPlaceWriter {
public:
    explicit OpenPlaceWriter(BandPlaceList& list) : list_(list) {}
    void Add(int place) {
        list_.places[count_] = static_cast<uint16_t>(place);
        ++count_;
    }
    // A line without open places leaves no mark.
    void EndLine() {
        if (count_ == line_start_) return;
        list_.line_ends[lines_] = static_cast<uint16_t>(count_);
        ++lines_;
        line_start_ = count_;
    }
    void Close() {
        list_.count = count_;
        list_.lines = lines_;
    }

private:
    BandPlaceList& list_;
    int32_t count_ = 0;
    int32_t lines_ = 0;
    int32_t line_start_ = 0;
};

// The decoder copied into a pass's own locals and written back when it ends: the planes' byte stores
// could otherwise be to it, which would keep it out of registers. The contexts stay where they are.
class PassStream {
public:
    PassStream(QmDecoder& decoder, uint8_t* contexts, const CodedSegment& segment)
        : home_(decoder),
          decoder_(decoder),
          contexts_(contexts),
          segment_(segment),
          length_(segment.length) {}
    ~PassStream() { home_ = decoder_; }
    PassStream(const PassStream&) = delete;
    PassStream& operator=(const PassStream&) = delete;

    template <int kAlphabet>
    int Decode(int first_context) {
        return DecodeSymbolOf<kAlphabet>(decoder_, contexts_ + first_context, segment_);
    }
    // SegmentExhausted, on the length held here.
    bool Exhausted() const { return decoder_.position > length_; }

private:
    QmDecoder& home_;
    QmDecoder decoder_;
    uint8_t* const contexts_;
    const CodedSegment& segment_;
    const int32_t length_;
};

// One component's bit-plane code. Each pass is a function of its own that keeps the decoder in its
// registers while it runs.
class ComponentDecoder {
public:
    ComponentDecoder(PhotoWorkState& state, const CodedSegment& segment)
        : decoder_(state.decoder),
          segment_(segment),
          flags_(state.place_flags),
          list_(state.significance_list),
          held_(state.partition_buffer),
          open_places_(state.open_places) {}

    // Planes top_plane down to 0, until the segment is exhausted.
    void DecodePlanes(int top_plane) {
        for (int plane = top_plane; plane >= 0; --plane) {
            if (SegmentExhausted(decoder_, segment_)) return;
            const int32_t threshold = int32_t{1} << plane;
            if (LowBandPass(threshold)) return;
            if (WholeBandPass<1>(threshold) || WholeBandPass<2>(threshold) || WholeBandPass<3>(threshold))
                return;
            for (int level = kLevels - 1; level >= 2; --level) {
                if (ChildBandPass<false, 1>(level, threshold) || ChildBandPass<false, 2>(level, threshold) ||
                    ChildBandPass<false, 3>(level, threshold)) {
                    return;
                }
            }
            if (ChildBandPass<true, 1>(1, threshold) || ChildBandPass<true, 2>(1, threshold) ||
                ChildBandPass<true, 3>(1, threshold)) {
                return;
            }
            if (SegmentExhausted(decoder_, segment_)) return;
            if (plane > 0 && RefinementPass(plane)) return;
        }
    }

    const QmDecoder& decoder() const { return decoder_; }

private:
    void MakeSignificant(uint8_t* flags, int place, int symbol, int32_t threshold) {
        flags[place] |= kSignificant;
        list_.entries[list_.count] = {threshold, static_cast<uint16_t>(place),
                                      static_cast<uint16_t>(symbol == kBecameNegative)};
        ++list_.count;
    }

    // Returns true when the segment ran out; the deciding symbol is then dropped.
    [[gnu::noinline, gnu::flatten]] bool LowBandPass(int32_t threshold) {
        PassStream stream(decoder_, contexts_.data(), segment_);
        uint8_t* const flags = flags_.data();
        for (int r = 0; r < kLowBandRows; ++r) {
            for (int c = 0; c < kLowBandColumns; ++c) {
                const int place = PlaceOf(r, c);
                if ((flags[place] & (kHasCoefficient | kSignificant)) != kHasCoefficient) continue;
                const int symbol = stream.Decode<3>(kLowBand);
                if (stream.Exhausted()) return true;
                if (BecomesSignificant(symbol)) MakeSignificant(flags, place, symbol, threshold);
            }
        }
        return false;
    }

    // One place that no zerotree root above hides. Returns true when the segment ran out; otherwise
    // lists the place as open when its children are to be visited too. The finest level has none.
    template <bool kFinest>
    bool CodePlace(PassStream& stream, uint8_t* flags_of, int place, int32_t threshold,
                   OpenPlaceWriter& open) {
        const uint8_t flags = flags_of[place];
        switch (flags & (kHasCoefficient | kSignificant)) {
            case kHasCoefficient: {
                const int decision = kFinest ? stream.Decode<3>(kFinestBand) : stream.Decode<4>(kSubband);
                if (stream.Exhausted()) return true;
                if (BecomesSignificant(decision)) {
                    MakeSignificant(flags_of, place, decision, threshold);
                } else if (decision == kZerotreeRoot) {
                    return false;
                }
                break;
            }
            case kHasCoefficient | kSignificant:
                break;
            default:  // no coefficient here
                if (kFinest || (flags & kHasDescendantInShape) == 0) return false;
                // No end test here: the next tested decision catches it.
                if (stream.Decode<2>(kZerotree) == 0) return false;
        }
        // Without a descendant in the shape, no place below is ever coded.
        if (!kFinest && (flags & kHasDescendantInShape) != 0) open.Add(place);
        return false;
    }

    BandPlaceList& OpenPlaces(int level, int orientation) { return open_places_[orientation - 1][level & 1]; }

    // Every place of a level-4 band in scanning order: no zerotree root lies above them.
    template <int kOrientation>
    [[gnu::noinline, gnu::flatten]] bool WholeBandPass(int32_t threshold) {
        PassStream stream(decoder_, contexts_.data(), segment_);
        uint8_t* const flags = flags_.data();
        const DetailBand band = DetailBandOf(kLevels, kOrientation);
        const int lines = kOrientation == 1 ? band.columns : band.rows;
        const int length = kOrientation == 1 ? band.rows : band.columns;
        OpenPlaceWriter open(OpenPlaces(kLevels, kOrientation));
        for (int line = 0; line < lines; ++line) {
            const int first = PlaceOf(band.first_row, band.first_column) + line * kAcross<kOrientation>;
            for (int k = 0; k < length; ++k) {
                if (CodePlace<false>(stream, flags, first + k * kAlong<kOrientation>, threshold, open))
                    return true;
            }
            open.EndLine();
        }
        open.Close();
        return false;
    }

    // The children of the open places of the band above, in the scanning order of their own band:
    // each line of parents gives two lines of children, each parent two places on each.
    template <bool kFinest, int kOrientation>
    [[gnu::noinline, gnu::flatten]] bool ChildBandPass(int level, int32_t threshold) {
        PassStream stream(decoder_, contexts_.data(), segment_);
        uint8_t* const flags = flags_.data();
        const BandPlaceList& parents = OpenPlaces(level + 1, kOrientation);
        OpenPlaceWriter open(OpenPlaces(level, kOrientation));
        int32_t first = 0;
        for (int32_t line = 0; line < parents.lines; ++line) {
            const int32_t end = parents.line_ends[line];
            for (const int side : {0, kAcross<kOrientation>}) {
                for (int32_t i = first; i < end; ++i) {
                    const int child = 2 * parents.places[i] + side;
                    if (CodePlace<kFinest>(stream, flags, child, threshold, open)) return true;
                    if (CodePlace<kFinest>(stream, flags, child + kAlong<kOrientation>, threshold, open))
                        return true;
                }
                if (!kFinest) open.EndLine();
            }
            first = end;
        }
        if (!kFinest) open.Close();
        return false;
    }

    // Refines every significant coefficient by the bit below plane and keeps the list in decreasing
    // magnitude: within each run that agrees on the bits known before, the entries with the bit just
    // refined go first, each group in its order. Returns true when the segment ran out; the list then
    // still holds every entry, in no particular order.
    [[gnu::noinline, gnu::flatten]] bool RefinementPass(int plane) {
        // The contexts copied too: the list's stores could otherwise be to the refinement's state
        // byte, which would keep it out of a register. (The other passes run faster without.)
        std::array<uint8_t, kStreamContexts> contexts = contexts_;
        PassStream stream(decoder_, contexts.data(), segment_);
        const int32_t half = int32_t{1} << (plane - 1);
        const int32_t count = list_.count;
        SignificantCoefficient* entries = list_.entries.data();
        SignificantCoefficient* held = held_.entries.data();
        int32_t front = 0;
        int32_t held_count = 0;
        int32_t run = count > 0 ? entries[0].magnitude : 0;
        for (int32_t i = 0; i < count; ++i) {
            SignificantCoefficient entry = entries[i];
            if (entry.magnitude != run) {
                for (int32_t k = 0; k < held_count; ++k) entries[front++] = held[k];
                held_count = 0;
                run = entry.magnitude;
            }
            const int bit = stream.Decode<2>(kRefinement);
            if (stream.Exhausted()) break;
            if (bit == 1) {
                entry.magnitude |= half;
                entries[front++] = entry;
            } else {
                held[held_count++] = entry;
            }
        }
        for (int32_t k = 0; k < held_count; ++k) entries[front++] = held[k];
        contexts_[kRefinement] = contexts[kRefinement];
        return stream.Exhausted();
    }

    QmDecoder decoder_;
    std::array<uint8_t, kStreamContexts> contexts_{};
    const CodedSegment& segment_;
    std::array<uint8_t, kPlaceCount>& flags_;
    SignificanceList& list_;
    SignificanceList& held_;
    std::array<std::array<BandPlaceList, 2>, 3>& open_places_;
};

// What each place can carry, from the shape: the low band straight from the pyramid, the detail bands
// as ClassifyPlaces found them; none significant yet.
void StartPlaceFlags(const PhotoWorkState& state, std::array<uint8_t, kPlaceCount>& flags) {
    for (int r = 0; r < kPlaneRows; ++r) {
        const uint8_t* kinds = state.place_kinds[r].data();
        uint8_t* row = flags.data() + PlaceOf(r, 0);
        for (int c = 0; c < kPlaneColumns; ++c) row[c] = kinds[c];
    }
    for (int r = 0; r < kLowBandRows; ++r) {
        for (int c = 0; c < kLowBandColumns; ++c) {
            flags[PlaceOf(r, c)] = state.shape_pyramid[r][c] == 1 ? kHasCoefficient : 0;
        }
    }
}

int32_t& CoefficientAt(PhotoWorkState& state, uint32_t place) {
    return state.coefficients[place / kPlaceStride][place % kPlaceStride];
}

}  // namespace

DetailBand DetailBandOf(int level, int orientation) {
    const int rows = kPlaneRows >> level;
    const int columns = kPlaneColumns >> level;
    return {orientation == 1 ? 0 : rows, orientation == 2 ? 0 : columns, rows, columns};
}

void ClassifyPlaces(const ShapePlane& pyramid, Plane<uint8_t>& place_kinds) {
    // Finest level first, so that each place can look at its four children: a child with either
    // kind of its own gives its parent a descendant in the shape. The finest places have no children.
    for (int level = 1; level <= kLevels; ++level) {
        for (int orientation = 1; orientation <= 3; ++orientation) {
            const DetailBand band = DetailBandOf(level, orientation);
            for (int r = band.first_row; r < band.first_row + band.rows; ++r) {
                const uint8_t* shape = pyramid[r].data();
                uint8_t* kinds = place_kinds[r].data();
                if (level == 1) {
                    for (int c = band.first_column; c < band.first_column + band.columns; ++c) {
                        kinds[c] = shape[c] == 1 ? kHasCoefficient : 0;
                    }
                    continue;
                }
                const uint8_t* upper = place_kinds[2 * r].data();
                const uint8_t* lower = place_kinds[2 * r + 1].data();
                for (int c = band.first_column; c < band.first_column + band.columns; ++c) {
                    const bool descendant =
                        (upper[2 * c] | upper[2 * c + 1] | lower[2 * c] | lower[2 * c + 1]) != 0;
                    kinds[c] = static_cast<uint8_t>((shape[c] == 1 ? kHasCoefficient : 0) |
                                                    (descendant ? kHasDescendantInShape : 0));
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
    // Only the coefficients of the list can be other than 0 (ClearCoefficients made it so).
    SignificanceList& list = state.significance_list;
    for (int32_t i = 0; i < list.count; ++i) CoefficientAt(state, list.entries[i].place) = 0;
    list.count = 0;
    QmInitDecoder(state.decoder, segment, 2);
    const int top_plane = segment.data[0];
    if (top_plane > kMaxTopPlane) return PhotoMessage::kMissingMarker;

    StartPlaceFlags(state, state.place_flags);
    ComponentDecoder decoder(state, segment);
    decoder.DecodePlanes(top_plane);
    state.decoder = decoder.decoder();
    for (int32_t i = 0; i < list.count; ++i) {
        const SignificantCoefficient& entry = list.entries[i];
        CoefficientAt(state, entry.place) = entry.negative != 0 ? -entry.magnitude : entry.magnitude;
    }
    return std::nullopt;
}

void ClearCoefficients(PhotoWorkState& state) {
    for (auto& row : state.coefficients) row.fill(0);
    state.significance_list.count = 0;
}

}  // namespace card_photo
