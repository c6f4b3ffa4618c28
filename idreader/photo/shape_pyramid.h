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

// The region that level l (1 to 4) decimates: the top-left (128 >> (l-1)) x (112 >> (l-1)) entries.
inline constexpr int ShapeRegionRows(int level) { return kPlaneRows >> (level - 1); }
inline constexpr int ShapeRegionColumns(int level) { return kPlaneColumns >> (level - 1); }

// Copies a mask of 0 and 1 into destination, then decimates the destination for levels 1 to levels.
void BuildShapePyramid(const ShapePlane& source, ShapePlane& destination, int levels);

// The pyramid's passes on shape planes of bytes. The row pass of a level decimates each row of the
// region of from into to; the column pass each column. Outside the region, to is left as it is;
// from and to are different planes.
void DecimateShapeRows(const Plane<uint8_t>& from, Plane<uint8_t>& to, int level);
void DecimateShapeColumns(const Plane<uint8_t>& from, Plane<uint8_t>& to, int level);

// A mask of 0 and 1 as bytes, and a pyramid of bytes back in 32 bits.
void NarrowShape(const ShapePlane& shape, Plane<uint8_t>& bytes);
void WidenShape(const Plane<uint8_t>& bytes, ShapePlane& shape);
void WidenShapeRow(const uint8_t* bytes, int32_t* row);  // kPlaneColumns entries

// One line of n (even) entries: even places to the low half, odd places to the high half, and a lone
// sample at an odd place moved into the low half, leaving the pass's mark behind.
void DecimateShape1D(int n, const int32_t* in, int32_t* out, ShapePass pass);

}  // namespace card_photo
