// The module interface's image and template files: written whole or not at
// all, read through a handle that closes itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

namespace kestrane::module {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// A file opened with fopen, closed when it goes out of scope.
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

enum class FileWrite { Written, NotCreated, Short };

// Creates the file at `path` and writes all of `bytes`. Written when every
// byte was written and the file closed; NotCreated when it could not be
// created; Short when a write or the close failed, and then the file is
// removed, so no half file is left at `path`.
FileWrite WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace kestrane::module
