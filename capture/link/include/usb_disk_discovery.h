// Finding the scanner among the drives and disk interfaces: every candidate
// is opened, sent the identity command and closed again unless it is the
// scanner asked for.
#pragma once

#include <cstdint>

#include "scanner_link.h"

namespace kestrane {

// 0 and a new LinkUsbDisk link in `out` for scanner number deviceIndex
// (counted among drive letters, then anew among disk interfaces); -1 when
// there is no such scanner (`out` untouched).
int OpenUsbDiskLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t deviceIndex,
                    std::int32_t packetSize);

// Drive letters and disk interfaces that answer as a scanner; a scanner
// reachable both ways counts twice.
int CountUsbDiskScanners(ScannerPlatform& platform);

}  // namespace kestrane
