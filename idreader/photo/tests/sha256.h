#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace photo_test {

// SHA-256 of the bytes as lower-case hex (FIPS 180-4), to freeze decoded pictures in tests.
std::string Sha256Hex(const uint8_t* data, std::size_t size);

}  // namespace photo_test
