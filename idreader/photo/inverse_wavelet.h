#pragma once

#include <cstdint>

#include "photo_state.h"
#include "shape_pyramid.h"

namespace card_photo {

// The band scaling around the 5/3 synthesis: 1448/1024 and 724/1024, about sqrt(2) and 1/sqrt(2).
enum class SqrtTwoScale { kTimes = 1, kOver = 2 };

// x times the scale, rounded half away from zero for x >= 0 and by subtracting 512 then flooring below.
int32_t ScaleSqrt2(int32_t x, SqrtTwoScale scale);

// Reversible 5/3 synthesis in place over positions start to end - 1 of line, which holds the low
// coefficients at even and the high ones at odd positions; whole-sample symmetric at both ends.
void InverseLift53(int32_t* line, int start, int end);

// Synthesises one run of length in-shape samples at out[start...] from the decimated coefficient line:
// the low coefficients from index low on, the high ones from index high on. Runs of three or more are
// scaled first; a single sample is its scaled low coefficient.
void InverseLift53Segment(int length, const int32_t* coefficients, int high, int low, int32_t* out,
                          int start);

// One line of len (even) entries: rebuilds the finer shape line and synthesises each run of it.
void InverseSaDwtLine(ShapePass direction, int len, const int32_t* coefficients, const uint8_t* shape,
                      int32_t* out, uint8_t* out_shape);

// Before the first component: zeroed component planes.
void PrepareReconstruction(PhotoWorkState& state);

// The component's coefficients back into 8-bit samples inside the shape. Runs in AVX2 lanes where the
// processor has them, else in SSE2 lanes; both give the same samples.
void ReconstructComponent(PhotoWorkState& state, int component);

// Tests turn the AVX2 path off, to run the SSE2 path on any processor.
void AllowWideLanes(bool allowed);
bool WideLanesInUse();

// Tests turn the 16-bit samples off, to run the 32-bit synthesis on any coefficients.
void AllowShortSamples(bool allowed);

}  // namespace card_photo
