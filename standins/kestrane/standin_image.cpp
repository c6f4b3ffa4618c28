#include "standin_image.h"

#include "Kestrane.h"
#include "grey_bmp.h"

namespace standin {
namespace {

unsigned IntegerRoot(unsigned value) {
    unsigned root = 0;
    while ((root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}

}  // namespace

std::vector<std::uint8_t> FingerImage(int captureNumber) {
    std::vector<std::uint8_t> image(static_cast<size_t>(kImageWidth) * kImageHeight);
    const int coreX = 118 + 6 * captureNumber;
    const int coreY = 170 - 4 * captureNumber;
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            const int dx = x - coreX;
            const int dy = y - coreY;
            // An ellipse of skin; outside it the bright empty sensor.
            const unsigned skin = static_cast<unsigned>(dx * dx * 9 + dy * dy * 4);
            std::uint8_t value = 246;
            if (skin < 110u * 110u * 9u) {
                // Ridges of a loop: rings around the core, bent sideways below it.
                const int bend = dy > 0 ? dx * dy / 150 : 0;
                const unsigned radius =
                    IntegerRoot(static_cast<unsigned>((dx + bend) * (dx + bend) + dy * dy * 2 / 3));
                const unsigned phase = (radius + static_cast<unsigned>(captureNumber)) % 10;
                const unsigned wave = phase < 5 ? phase : 10 - phase;  // 0..5 triangle
                value = static_cast<std::uint8_t>(40 + wave * 36);
            }
            image[static_cast<size_t>(y) * kImageWidth + x] = value;
        }
    }
    return image;
}

static_assert(kestrane::image::kGreyBmpHeaderBytes == LIVESCAN_BMP_HEADER_SIZE,
              "the stand-in's BMP images must be laid out as the capture library's header says");

std::vector<std::uint8_t> GreyBmp(const std::vector<std::uint8_t>& image, int width, int height) {
    // The capture library's own BMP writer, so the stand-in's files are laid out as the real ones.
    std::vector<std::uint8_t> bmp(kestrane::image::GreyBmpBytes(width, height));
    kestrane::image::BuildGreyBmp(bmp, image, width, height);
    return bmp;
}

}  // namespace standin
