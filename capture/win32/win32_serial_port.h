// The serial port and plain file transfer calls of the platform seam over the Win32 API.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "scanner_platform.h"

namespace kestrane::win32 {

DeviceHandle OpenPortExclusive(const std::string& path);
bool ReadDevice(HANDLE device, std::span<std::uint8_t> buffer, std::uint32_t& transferred);
bool WriteDevice(HANDLE device, std::span<const std::uint8_t> bytes, std::uint32_t& transferred);
bool ReadPortState(HANDLE port, CommState& state);
bool WritePortState(HANDLE port, const CommState& state);
bool ReadPortTimeouts(HANDLE port, CommTimeouts& timeouts);
bool WritePortTimeouts(HANDLE port, const CommTimeouts& timeouts);
bool ClearPortError(HANDLE port);

}  // namespace kestrane::win32
