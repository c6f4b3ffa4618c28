// Arbitrary bytes as a BMP image to draw and as a module image file to read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "bmp_header_check.h"
#include "module_image.h"

namespace {

using namespace kestrane::module;

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BmpLayout layout;
    if (CheckBmpImage({data, size}, layout) == BmpCheck::Drawable) {
        // What the drawing copies must lie inside the buffer.
        const std::uint64_t table = 4 * std::uint64_t{layout.colours};
        Require(layout.colours <= 256);
        Require(kBmpFileHeaderBytes + kBmpInfoHeaderBytes + table + layout.imageBytes <= size);
    }

    static const std::string path = "module-image-fuzz-" + std::to_string(getpid()) + ".bmp";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::vector<std::uint8_t> out(kModuleImageBytes, 0xCC);
    const int read = ReadImageBmp(path.c_str(), out.data());
    Require(read == 0 || read == 1);
    Require(read == 1 || out == std::vector<std::uint8_t>(kModuleImageBytes, 0xCC));
    if (read == 1) Require(size >= kModuleImageBmpBytes);
    std::remove(path.c_str());
    return 0;
}
