/*
 * Serves a call in two steps: with either pointer null it reports the buffer size to allocate, and
 * with both it has BuildGreyBmp fill the buffer and reports the 74806 bytes in use.
 */
#include <span>

#include "grey_bmp.h"
#include "module_image.h"

namespace kestrane::module {

int BuildImageBmp(const std::uint8_t* image, std::uint8_t* out, int* outSize) {
    if (outSize == nullptr) return -4;
    if (image != nullptr && out != nullptr) {
        image::BuildGreyBmp(std::span<std::uint8_t>(out, kModuleImageBmpBytes),
                            std::span<const std::uint8_t>(image, kModuleImageBytes), kModuleImageWidth,
                            kModuleImageHeight);
        *outSize = static_cast<int>(kModuleImageBmpBytes);
        return 0;
    }
    *outSize = static_cast<int>(kModuleImageBmpBufferBytes);
    return 0;
}

}  // namespace kestrane::module
