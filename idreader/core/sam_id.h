#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vossik {

inline constexpr size_t kSamIdRawBytes = 16;
inline constexpr size_t kSamIdTextBytes = 40;
inline constexpr size_t kSamIdCharacters = 25;

using SamIdRaw = std::array<unsigned char, kSamIdRawBytes>;
// The reader's SAM id as text: 25 characters at most, the rest zero bytes.
using SamIdText = std::array<char, kSamIdTextBytes>;

// Unsigned little-endian value of bytes 8 to 11, the reader's serial number.
uint32_t SamSerialOf(const SamIdRaw& raw);

// "0" d0 "." "0" d2 "-" eight digits of bytes 4..7 "-" ten digits of the serial, where d0 and d2
// are the first digits of bytes 0 and 2. A value of bytes 4..7 below 10000000 leaves zero bytes in
// the eight places, so the text ends there.
SamIdText FormatSamId(const SamIdRaw& raw);

}  // namespace vossik
