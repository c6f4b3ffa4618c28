#pragma once

#include <cstdint>

#include "photo_state.h"

namespace card_photo {

// Values of a shape pyramid besides 0 (no coefficient) and 1 (a coefficient): the place that a lone
// sample left when the row pass, or the column pass, moved it into the low half.
inline constexpr int32_t kMovedByRowPass = 128;
inline constexpr int32_t kMovedByColumnPass = 129;

enum class ShapePass { kRow = 1, kColumn = 2 };

inline constexpr int kShapeLevels = 4;

// Copies source into destination, then decimates the destination for levels 1 to levels.
void BuildShapePyramid(const ShapePlane& source, ShapePlane& destination, int levels);

// One level l over the top-left (128 >> (l-1)) x (112 >> (l-1)) region: rows, then columns.
void DecimateShape2D(ShapePlane& plane, int level);

// One line of n (even) entries: even places to the low half, odd places to the high half, and a lone
// sample at an odd place moved into the low half, leaving the pass's mark behind.
void DecimateShape1D(int n, const int32_t* in, int32_t* out, ShapePass pass);

}  // namespace card_photo
