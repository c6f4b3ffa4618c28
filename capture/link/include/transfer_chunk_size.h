// The byte count of each raw data transfer that the module command set makes
// on pipe and USB-disk links: one value for the process, 512 at load.
#pragma once

#include <cstdint>

namespace kestrane {

inline constexpr std::int32_t kDefaultTransferChunkSize = 512;

// 0 after storing the size.
int SetTransferChunkSize(std::int32_t size);
// 0 and the size in `size`.
int GetTransferChunkSize(std::int32_t& size);

}  // namespace kestrane
