// The platform seam's device handle and the Win32 HANDLE it carries.
#pragma once

#include <windows.h>

#include "scanner_platform.h"

namespace kestrane::win32 {

static_assert(sizeof(HANDLE) <= sizeof(DeviceHandle));

inline HANDLE ToHandle(DeviceHandle device) { return reinterpret_cast<HANDLE>(device); }

inline DeviceHandle FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kInvalidDevice : reinterpret_cast<DeviceHandle>(handle);
}

}  // namespace kestrane::win32
