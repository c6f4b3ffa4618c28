#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quelmar {

// An interface detail record is a 32-bit size field followed by the device path, which ends at a zero byte
// or at the end of the record.
inline constexpr std::size_t kDetailPathOffset = 4;

// The device path held in a detail record of the given bytes; none when the record holds no path.
std::optional<std::string> DevicePathFromDetailRecord(std::span<const std::uint8_t> record);

}  // namespace quelmar
