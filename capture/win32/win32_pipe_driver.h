// The vendor pipe driver's part of the platform seam over the Win32 API: the
// SetupDi walk of its interface class and its control request.
#pragma once

#include <windows.h>

#include <memory>

#include "scanner_platform.h"

namespace kestrane::win32 {

std::unique_ptr<PipeInterfaceList> PipeDriverInterfaces();
bool ControlPipeDevice(HANDLE device, const PipeControlBytes& request);

}  // namespace kestrane::win32
