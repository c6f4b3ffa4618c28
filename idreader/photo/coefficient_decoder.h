#pragma once

#include <array>
#include <optional>

#include "photo_messages.h"
#include "photo_state.h"

namespace card_photo {

// The decision taken at a place in the current bit plane.
inline constexpr int32_t kBecamePositive = 0;
inline constexpr int32_t kBecameNegative = 1;
inline constexpr int32_t kZerotreeRoot = 2;
inline constexpr int32_t kIsolatedZero = 3;
inline constexpr int32_t kEmptyZerotreeRoot = 4;
inline constexpr int32_t kEmptyDescendantsCoded = 5;
inline constexpr int32_t kNotCoded = 255;

// The highest top plane accepted: above it the plane's bit masks no longer fit 32 bits. Pictures of
// 8-bit samples need far fewer planes.
inline constexpr int kMaxTopPlane = 30;

inline constexpr int kLowBandRows = 8;
inline constexpr int kLowBandColumns = 7;

// Where the detail band of a level (1 to 4) and orientation (1 to 3) lies.
struct DetailBand {
    int first_row;
    int first_column;
    int rows;
    int columns;
};
DetailBand DetailBandOf(int level, int orientation);

// Once per decode, from the shape pyramid: which places hold a coefficient and which have a
// descendant that does (the only places without a coefficient that carry a zerotree decision).
void ClassifyPlaces(const ShapePlane& pyramid, Plane<uint8_t>& place_kinds);

// Refuses the record when a component's top plane is above kMaxTopPlane, before any is decoded.
std::optional<PhotoMessage> CheckTopPlanes(const std::array<CodedSegment, kComponents>& segments);

// Before the first component: every coefficient 0 and the significance list empty.
void ClearCoefficients(PhotoWorkState& state);

// The bit-plane code of one component segment into the coefficient plane; the segment's end is
// the ordinary end of a component. Refuses a top plane above kMaxTopPlane.
std::optional<PhotoMessage> DecodeComponentCoefficients(PhotoWorkState& state, const CodedSegment& segment);

}  // namespace card_photo
