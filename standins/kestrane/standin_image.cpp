#include "standin_image.h"

#include <algorithm>

namespace standin {
namespace {

unsigned IntegerRoot(unsigned value) {
    unsigned root = 0;
    while ((root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}

void Put32(std::vector<std::uint8_t>& out, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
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

std::vector<std::uint8_t> GreyBmp(const std::vector<std::uint8_t>& image, int width, int height) {
    std::vector<std::uint8_t> bmp(kBmpHeaderSize + static_cast<size_t>(width) * height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 10, kBmpHeaderSize);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<std::uint32_t>(width));
    Put32(bmp, 22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 8;
    for (int n = 0; n < 256; ++n) {
        bmp[54 + 4 * n] = bmp[55 + 4 * n] = bmp[56 + 4 * n] = static_cast<std::uint8_t>(n);
    }
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = image.data() + static_cast<size_t>(row) * width;
        std::uint8_t* to = bmp.data() + kBmpHeaderSize + static_cast<size_t>(height - 1 - row) * width;
        std::copy(from, from + width, to);
    }
    return bmp;
}

}  // namespace standin
