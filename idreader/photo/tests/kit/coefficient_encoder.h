#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "photo_state.h"

namespace photo_kit {

// The top plane that codes every coefficient of the shape exactly: the highest set magnitude bit.
int TopPlaneFor(const card_photo::Plane<int32_t>& coefficients, const card_photo::ShapePlane& pyramid);

// The bit-plane code of the coefficients at the places where the pyramid holds 1, written from the
// decoding rules: every decision the decoder will ask for, down to plane 0.
std::vector<uint8_t> EncodeCoefficients(const card_photo::Plane<int32_t>& coefficients,
                                        const card_photo::ShapePlane& pyramid, int top_plane);

// What the decoder holds after the first `decisions` decisions of that code.
card_photo::Plane<int32_t> CoefficientsAfter(const card_photo::Plane<int32_t>& coefficients,
                                             const card_photo::ShapePlane& pyramid, int top_plane,
                                             std::size_t decisions);

// The zerotree rules as the decoding rules state them, walking the plane's decisions (kNotCoded
// where none was taken): true when the nearest ancestor coded in this plane is a zerotree root.
bool AncestorMarked(const card_photo::Plane<int32_t>& states, int level, int row, int column);

// True when any descendant place holds a coefficient.
bool DescendantInShape(const card_photo::ShapePlane& pyramid, int level, int row, int column);

}  // namespace photo_kit
