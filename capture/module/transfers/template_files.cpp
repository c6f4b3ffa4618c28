#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <span>

#include "module_transfers.h"
#include "whole_file.h"

namespace kestrane {
namespace {

constexpr std::size_t kFileReadPiece = 1024;

// The whole file into `bytes` and its size in `size`: 0; -7 when it cannot be
// opened or read; -8 when it holds more than the buffer.
ModuleResult ReadTemplateFile(const char* path, std::array<std::uint8_t, kTemplateFileLimit>& bytes,
                              std::size_t& size) {
    const module::OpenFile file(path == nullptr ? nullptr : std::fopen(path, "rb"));
    if (!file) return kFileNotOpened;
    size = 0;
    for (;;) {
        std::array<std::uint8_t, kFileReadPiece> piece{};
        const std::size_t n = std::fread(piece.data(), 1, piece.size(), file.get());
        if (n > bytes.size() - size) return kFileWriteShort;
        std::copy_n(piece.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(size));
        size += n;
        if (n < piece.size()) break;
    }
    return std::ferror(file.get()) ? kFileNotOpened : kModuleOk;
}

}  // namespace

ModuleResult UpCharToFile(ScannerLink* link, std::uint32_t address, int bufferId, const char* path) {
    std::array<std::uint8_t, kTemplateFileLimit> bytes{};
    std::size_t length = 0;
    const ModuleResult result = CmdUpChar(link, address, bufferId, bytes, &length);
    if (result != kModuleOk) return result;
    switch (module::WriteWholeFile(path, std::span<const std::uint8_t>(bytes).first(length))) {
        case module::FileWrite::Written:
            return kModuleOk;
        case module::FileWrite::NotCreated:
            return kFileNotCreated;
        case module::FileWrite::Short:
            break;
    }
    return kFileWriteShort;
}

ModuleResult DownCharFromFile(ScannerLink* link, std::uint32_t address, int bufferId, const char* path) {
    std::array<std::uint8_t, kTemplateFileLimit> bytes{};
    std::size_t size = 0;
    const ModuleResult read = ReadTemplateFile(path, bytes, size);
    if (read != kModuleOk) return read;
    return CmdDownChar(link, address, bufferId, bytes.data(), static_cast<int>(size));
}

}  // namespace kestrane
