#pragma once

#include <array>
#include <cstdint>

#include "coded_segment.h"
#include "qm_decoder.h"
#include "symbol_model.h"

namespace card_photo {

// Every plane covers the picture's 126 x 102 pixels rounded up to multiples of 16, which four levels
// of halving divide evenly; the picture occupies the top-left rows and columns.
inline constexpr int kPlaneRows = 128;
inline constexpr int kPlaneColumns = 112;
inline constexpr int kPictureRows = 126;
inline constexpr int kPictureColumns = 102;

template <typename T>
using Plane = std::array<std::array<T, kPlaneColumns>, kPlaneRows>;
using ShapePlane = Plane<uint8_t>;

inline constexpr int32_t kRecordPayloadSize = 1014;

// The descrambled payload and, for the component segments only, one zero byte after it.
using RecordPayload = std::array<uint8_t, kRecordPayloadSize + 1>;

inline constexpr int kComponents = 3;  // Y, Cb, Cr

inline constexpr int32_t kChainCapacity = 2000;

// A chain-coded outline: start point, directions and the bounding box of its points.
struct ChainCode {
    int32_t capacity;
    int32_t length;
    int32_t x0;
    int32_t y0;
    int32_t min_x;
    int32_t max_x;
    int32_t min_y;
    int32_t max_y;
    std::array<int32_t, kChainCapacity> directions;
};

// Bytes 0 or 0xFF, addressed relative to the chain's bounding box.
using FillRaster = std::array<std::array<uint8_t, kPictureColumns>, kPictureRows>;

// Places of the coefficient code are numbered row * kPlaceStride + column, so that the children of
// place p in the band below are 2p, 2p + 1, 2p + kPlaceStride and 2p + kPlaceStride + 1.
inline constexpr int kPlaceStride = 128;
inline constexpr int32_t kPlaceCount = kPlaneRows * kPlaceStride;

// A coefficient found significant: its magnitude so far, its place and its sign.
struct SignificantCoefficient {
    int32_t magnitude;
    uint16_t place;
    uint16_t negative;
};

inline constexpr int32_t kSignificantCapacity = kPlaneRows * kPlaneColumns;

struct SignificanceList {
    int32_t count;
    std::array<SignificantCoefficient, kSignificantCapacity> entries;
};

inline constexpr int32_t kBandPlaceCapacity = (kPlaneRows / 2) * (kPlaneColumns / 2);  // a level-1 band
inline constexpr int32_t kBandLineCapacity = kPlaneRows / 2;

// Places of one band in its scanning order, and where each line of the scan (a column or a row) ends.
struct BandPlaceList {
    int32_t count;
    int32_t lines;
    std::array<uint16_t, kBandPlaceCapacity> places;
    std::array<uint16_t, kBandLineCapacity> line_ends;
};

// A run of in-shape samples, positions start to end - 1, on one line (column or row) of a
// synthesis pass.
struct ShapeRun {
    uint8_t line;
    uint8_t start;
    uint8_t end;
};

// A pass has at most one run for every second sample of the largest region.
inline constexpr int32_t kPassRunCapacity = kPlaneRows * kPlaneColumns / 2;

// The runs of one pass of one level, by line and then position.
struct PassRuns {
    int32_t count;
    std::array<ShapeRun, kPassRunCapacity> runs;
};

inline constexpr int kSynthesisLevels = 4;

// The runs of each column of a level, kept apart while the region is walked row by row: a column
// of the largest region has at most one run for every second place.
struct ColumnRunBuckets {
    std::array<uint8_t, kPlaneColumns> counts;
    std::array<std::array<ShapeRun, kPlaneRows / 2>, kPlaneColumns> runs;
};

// What each pass of the shape pyramid made.
struct ShapePlanWork {
    ShapePlane rows_done;  // a level's row pass output, its column pass input
    ColumnRunBuckets buckets;
};

// For each level (1 to 4), the runs of its column pass and of its row pass: the same for every
// component, so found once per decode.
using SynthesisRuns = std::array<std::array<PassRuns, 2>, kSynthesisLevels>;

// Rows of a row pass synthesised side by side: each turned into lanes, position by position, of
// at most kStripLanes rows, and back.
inline constexpr int kStripLanes = 16;
template <typename T>
struct RowStrip {
    alignas(32) std::array<std::array<T, kStripLanes>, kPlaneColumns> coefficients;
    alignas(32) std::array<std::array<T, kStripLanes>, kPlaneColumns> samples;
};

// The planes one component's synthesis runs through, in samples of type T.
template <typename T>
struct SynthesisPlanes {
    Plane<T> transform;
    Plane<T> scratch;  // each level's column pass output, its row pass input
    RowStrip<T> strip;
};

using RgbPixel = std::array<uint8_t, 3>;  // R, G, B
using RgbImage = std::array<std::array<RgbPixel, kPictureColumns>, kPictureRows>;

// All the decoder's storage: fixed size, nothing allocated while decoding. The shipped decoder keeps
// one for the process; each decode rewrites what it reads, so no call depends on the one before.
struct PhotoWorkState {
    RecordPayload payload;
    CodedSegment shape_segment;
    std::array<CodedSegment, kComponents> component_segments;
    QmDecoder decoder;

    SymbolModel bit_model;
    SymbolModel direction_model;
    ChainCode chain;
    FillRaster fill_raster;
    ShapePlane shape_mask;  // 1 inside the shape, 0 outside
    bool whole_picture;     // the shape is the whole picture, as most records have it
    ShapePlane shape_pyramid;
    std::array<uint8_t, 3> background_colour;  // painted as R, G, B

    Plane<uint8_t> place_kinds;  // per decode: what each place of the bands can carry
    // Per component, by place: what it can carry and whether it is significant yet.
    std::array<uint8_t, kPlaceCount> place_flags;
    // Per bit plane and orientation: the places of the band just coded whose children are visited
    // next, one list for even and one for odd levels.
    std::array<std::array<BandPlaceList, 2>, 3> open_places;
    Plane<int32_t> coefficients;
    SignificanceList significance_list;  // in decreasing magnitude
    SignificanceList partition_buffer;

    ShapePlanWork shape_plan_work;
    SynthesisRuns synthesis_runs;
    // In 16 bits where the bounds of the decoded bands show that no sum leaves them, else in 32.
    SynthesisPlanes<int16_t> synthesis_in_16_bits;
    SynthesisPlanes<int32_t> synthesis_in_32_bits;
    std::array<Plane<uint8_t>, kComponents> component_planes;  // Y, Cb, Cr
};

}  // namespace card_photo
