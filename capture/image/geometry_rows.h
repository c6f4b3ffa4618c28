// The correction's row kernels, one per instruction set, and the rows they
// may take. Shared by the correction's files only.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "geometry_tables.h"

namespace kestrane::image::geometry_rows {

// The blend reads sensor rows r and r + 1 and columns x and x + 1.
constexpr std::uint32_t LastColumn(int i) {
    return ((kFrameWidth - 1) * std::uint32_t{kGeometryStep[i]} + kGeometryStart[i]) >> 10;
}

// A row may be blended as a whole (columns in any order, sensor bytes read
// straight from the buffer) only when every sensor byte its pixels use lies
// below its own output row: then neither the rows written before it nor its
// own earlier columns have touched them. The rows above the unbroken run of
// such rows at the bottom keep the pixel-by-pixel order.
constexpr std::size_t LastSourceByte(int i) {
    return (kGeometrySourceRow[i] + 1) * std::size_t{kSensorStride} + LastColumn(i) + 1;
}
constexpr int FirstWholeRow() {
    int first = kFrameHeight;
    while (first > 1 && LastSourceByte(first - 1) < std::size_t(first - 1) * kFrameWidth) --first;
    return first;
}
inline constexpr int kFirstWholeRow = FirstWholeRow();
static_assert(kFirstWholeRow <= 3, "only rows 1 and 2 read bytes the correction has replaced");

// The kernels' per-row tables are read once a frame, bottom row first, from
// memory the cache no longer holds: each kernel asks for the row after next
// ahead of its turn. (A prefetch is an SSE instruction: every path has it.)
inline constexpr int kPrefetchRowsAhead = 2;
template <typename Row, std::size_t kRows>
void PrefetchRowAfterNext(const Row (&rows)[kRows], int i) {
    constexpr std::size_t kCacheLine = 64;
    if (i < kPrefetchRowsAhead) return;
    const char* const ahead = reinterpret_cast<const char*>(&rows[i - kPrefetchRowsAhead]);
    for (std::size_t at = 0; at < sizeof(Row); at += kCacheLine) _mm_prefetch(ahead + at, _MM_HINT_T0);
}

// Output row i (kFirstWholeRow or below it in the frame) from the buffer as
// it stands; each gives exactly the bytes of the pixel-by-pixel blend.
void BlendWholeRowSse2(std::uint8_t* buf, int i);
void BlendWholeRowSsse3(std::uint8_t* buf, int i);
void BlendWholeRowAvx2(std::uint8_t* buf, int i);

}  // namespace kestrane::image::geometry_rows
