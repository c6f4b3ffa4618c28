#include "whole_file.h"

#include <cstdio>

namespace kestrane::module {

FileWrite WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = path == nullptr ? nullptr : std::fopen(path, "wb");
    if (file == nullptr) return FileWrite::NotCreated;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may show only when the buffered bytes go out at the close.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return FileWrite::Written;
    std::remove(path);
    return FileWrite::Short;
}

}  // namespace kestrane::module
