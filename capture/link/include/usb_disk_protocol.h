// The scanner's vendor SCSI commands on the USB-disk transport.
#pragma once

#include <array>
#include <cstdint>

namespace kestrane {

inline constexpr std::uint8_t CdbIdentify = 0x87;
inline constexpr std::uint8_t CdbWriteData = 0x86;
inline constexpr std::uint8_t CdbReadData = 0x85;

// The two bytes that the scanner answers to CdbIdentify. A drive is a scanner
// exactly when its answer equals them, in order; 00 00 would also match a
// device that delivered nothing.
inline constexpr std::array<std::uint8_t, 2> ScannerIdentity = {0x4C, 0x4B};

}  // namespace kestrane
