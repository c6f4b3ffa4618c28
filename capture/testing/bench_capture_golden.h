// The BMP image of one capture of the bench's finger through the full window
// at the default brightness and contrast, pinned by its FNV-1a hash. The
// native capture tests and the test variant of Kestrane.dll under Wine must
// both give exactly these bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrane::testing {

inline constexpr std::size_t kBenchBmpBytes = 1078 + 256 * 360;
inline constexpr std::uint32_t kBenchBmpFnv1a = 0x8D1E976D;

}  // namespace kestrane::testing
