#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "grey_bmp.h"
#include "module_image.h"
#include "whole_file.h"

namespace kestrane::module {
namespace {

// The header that WriteImageBmp writes; a file is read as the module's image
// only when the fields that place its pixels say the same.
std::array<std::uint8_t, image::kGreyBmpHeaderBytes> ModuleImageHeader() {
    std::array<std::uint8_t, image::kGreyBmpHeaderBytes> header{};
    image::WriteGreyBmpHeader(header, kModuleImageWidth, kModuleImageHeight);
    return header;
}

// Signature, pixel offset, header size, width, height, planes, bits per
// pixel, compression: the file-size, resolution and palette fields may differ.
bool PlacesPixelsAsTheModuleImage(std::span<const std::uint8_t> header) {
    const auto expected = ModuleImageHeader();
    const auto same = [&](std::size_t offset, std::size_t size) {
        return std::memcmp(header.data() + offset, expected.data() + offset, size) == 0;
    };
    return same(0, 2) && same(10, 4) && same(14, 4) && same(18, 4) && same(22, 4) && same(26, 2) &&
           same(28, 2) && same(30, 4);
}

}  // namespace

int WriteImageBmp(const char* path, const std::uint8_t* image) {
    if (path == nullptr || image == nullptr) return 0;
    std::unique_ptr<std::uint8_t[]> bmp(new (std::nothrow) std::uint8_t[kModuleImageBmpBytes]);
    if (!bmp) return 0;
    image::BuildGreyBmp(std::span<std::uint8_t>(bmp.get(), kModuleImageBmpBytes),
                        std::span<const std::uint8_t>(image, kModuleImageBytes), kModuleImageWidth,
                        kModuleImageHeight);
    const std::span<const std::uint8_t> bytes(bmp.get(), kModuleImageBmpBytes);
    return WriteWholeFile(path, bytes) == FileWrite::Written ? 1 : 0;
}

int ReadImageBmp(const char* path, std::uint8_t* out) {
    if (path == nullptr || out == nullptr) return 0;
    const OpenFile file(std::fopen(path, "rb"));
    if (!file) return 0;
    std::array<std::uint8_t, image::kGreyBmpHeaderBytes> header{};
    if (std::fread(header.data(), 1, header.size(), file.get()) != header.size()) return 0;
    if (!PlacesPixelsAsTheModuleImage(header)) return 0;
    // Read aside first: a short file leaves the caller's image as it was.
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[kModuleImageBytes]);
    if (!pixels || std::fread(pixels.get(), 1, kModuleImageBytes, file.get()) != kModuleImageBytes) return 0;
    std::memcpy(out, pixels.get(), kModuleImageBytes);
    return 1;
}

int SaveImageFile(const std::uint8_t* image, const char* path) {
    return WriteImageBmp(path, image) == 1 ? 0 : kCreateFileFailed;
}

int LoadImageFile(const ScannerLink* /*link*/, const char* path, std::uint8_t* out, int* outLength) {
    if (outLength == nullptr || ReadImageBmp(path, out) != 1) return kLoadFailed;
    *outLength = static_cast<int>(kModuleImageBytes);
    return 0;
}

}  // namespace kestrane::module
