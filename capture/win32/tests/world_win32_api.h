// Win32 functions over the simulated machine, for the tests that run this
// edge's own code with only the functions under it replaced; one world at a time.
#pragma once

#include <windows.h>

#include "sim_scanner_world.h"

namespace kestrane::win32::simulated {

inline sim::SimScannerWorld* g_world = nullptr;

inline HANDLE AsHandle(DeviceHandle device) { return reinterpret_cast<HANDLE>(device); }
inline DeviceHandle AsDevice(HANDLE handle) { return reinterpret_cast<DeviceHandle>(handle); }

inline HANDLE WINAPI WorldCreateFile(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    const DeviceHandle device = g_world->Open(path);
    return device == kInvalidDevice ? INVALID_HANDLE_VALUE : AsHandle(device);
}

inline BOOL WINAPI WorldCloseHandle(HANDLE handle) {
    g_world->Close(AsDevice(handle));
    return TRUE;
}

}  // namespace kestrane::win32::simulated
