#pragma once

#include <cstdint>

#include "photo_state.h"

namespace photo_kit {

// Reversible 5/3 analysis in place over positions start to end - 1 (end - start >= 2): high
// coefficients at odd, low ones at even positions, whole-sample symmetric at both ends.
void ForwardLift53(int32_t* line, int start, int end);

// The four-level shape-adaptive decomposition of the samples inside mask, the counterpart of the
// decoder's synthesis: each run of in-shape samples of a line on its own, lone samples placed where
// the shape decimation puts them, the runs of three or more scaled by about sqrt(2).
card_photo::Plane<int32_t> ForwardSaDwt(const card_photo::Plane<int32_t>& samples,
                                        const card_photo::ShapePlane& mask);

}  // namespace photo_kit
