#pragma once

#include <cstdint>

#include "photo_state.h"

namespace card_photo {

// Values of a shape pyramid besides 0 (no coefficient) and 1 (a coefficient): the place that a lone
// sample left when the row pass, or the column pass, moved it into the low half.
inline constexpr uint8_t kMovedByRowPass = 128;
inline constexpr uint8_t kMovedByColumnPass = 129;

enum class ShapePass { kRow = 1, kColumn = 2 };

inline constexpr int kShapeLevels = 4;

// The region that level l (1 to 4) decimates: the top-left (128 >> (l-1)) x (112 >> (l-1)) entries.
inline constexpr int ShapeRegionRows(int level) { return kPlaneRows >> (level - 1); }
inline constexpr int ShapeRegionColumns(int level) { return kPlaneColumns >> (level - 1); }

// Copies a mask of 0 and 1 into destination, then decimates the destination for levels 1 to levels.
void BuildShapePyramid(const ShapePlane& source, ShapePlane& destination, int levels);

// The pyramid's passes. The row pass of a level decimates each row of the
// region of from into to; the column pass each column. Outside the region, to is left as it is;
// from and to are different planes.
void DecimateShapeRows(const ShapePlane& from, ShapePlane& to, int level);
void DecimateShapeColumns(const ShapePlane& from, ShapePlane& to, int level);

// One line of n (even) entries: even places to the low half, odd places to the high half, and a lone
// sample at an odd place moved into the low half, leaving the pass's mark behind.
void DecimateShape1D(int n, const uint8_t* in, uint8_t* out, ShapePass pass);

}  // namespace card_photo
