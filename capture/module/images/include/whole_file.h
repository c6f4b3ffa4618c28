// A file written whole or not at all: the module interface's image and
// template files.
#pragma once

#include <cstdint>
#include <span>

namespace kestrane::module {

enum class FileWrite { Written, NotCreated, Short };

// Creates the file at `path` and writes all of `bytes`. Written when every
// byte was written and the file closed; NotCreated when it could not be
// created; Short when a write or the close failed, and then the file is
// removed, so no half file is left at `path`.
FileWrite WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace kestrane::module
