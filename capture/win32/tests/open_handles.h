// The handles a process holds, counted by probing the handle values: Wine's
// GetProcessHandleCount always gives 0.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kestrane::testing {

inline int OpenHandles() {
    int count = 0;
    for (std::uintptr_t value = 4; value <= 0xFFFC; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

}  // namespace kestrane::testing
