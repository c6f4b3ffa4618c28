#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace quelmar {

// An interface detail record is a 32-bit size field followed by the device path, which ends at a zero byte
// or at the end of the record.
inline constexpr std::size_t kDetailPathOffset = 4;

// The device path held in a detail record of the given bytes; none when the record holds no path.
std::optional<std::string> DevicePathFromDetailRecord(std::span<const std::uint8_t> record);

// The device path of one interface, from the system's two steps: it names the size of the
// interface's detail record, then `fetch` has it fill a record of exactly that size. None when the
// size leaves no room for a path, the fetch fails or the record holds no path. A size that cannot
// be allocated throws std::bad_alloc.
std::optional<std::string> ReadDevicePath(std::uint32_t requiredSize,
                                          const std::function<bool(std::span<std::uint8_t> record)>& fetch);

}  // namespace quelmar
