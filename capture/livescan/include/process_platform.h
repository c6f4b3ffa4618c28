// The platform that the shipped library's one CaptureLibrary runs on: the
// Win32 one in Kestrane.dll, a simulated one in its test variant.
#pragma once

#include "scanner_platform.h"

namespace kestrane {

ScannerPlatform& ProcessPlatform();

}  // namespace kestrane
