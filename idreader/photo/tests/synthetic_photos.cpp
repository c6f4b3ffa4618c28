/*
 * Draws the test pictures with integer formulas and measures how far a decoded BMP is from them.
 * FaceInOutline takes the pixels of FacePhoto and replaces only mask and background, so both show
 * the same face. CompareWithSource uses that mask to leave out pixels beyond the shape.
 */
#include "synthetic_photos.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "colour_output.h"

namespace photo_test {
namespace {

using card_photo::kPictureColumns;
using card_photo::kPictureRows;

// Clamps before narrowing, so 260 becomes 255 and does not wrap to 4.
uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Integer geometry only, so that every build makes the same pixels.
card_photo::RgbPixel FacePixel(int x, int y) {
    const int dx = x - 51;
    const int dy = y - 52;
    // An ellipse with radii 28 across and 36 down, multiplied out to avoid division. It takes
    // precedence over hair, shoulders and background.
    const bool face = dx * dx * 36 * 36 + dy * dy * 28 * 28 <= 28 * 28 * 36 * 36;
    const bool hair =
        !face && dx * dx * 40 * 40 + (dy + 6) * (dy + 6) * 32 * 32 <= 32 * 32 * 40 * 40 && y < 60;
    const bool shoulders = y >= 92 && std::abs(dx) <= (y - 92) * 2 + 20;
    if (face) {
        const bool eye = (std::abs(dx - 11) <= 4 || std::abs(dx + 11) <= 4) && std::abs(dy + 6) <= 2;
        const bool mouth = std::abs(dx) <= 8 && std::abs(dy - 16) <= 1;
        if (eye) return {40, 30, 30};
        if (mouth) return {170, 60, 60};
        // Brightest at the centre: red is 240 there and falls to 208 at the chin, where 36 * 36 /
        // 40 = 32.
        const int light = 20 - (dx * dx + dy * dy) / 40;
        return {Byte(220 + light), Byte(180 + light), Byte(150 + light)};
    }
    if (hair) return {Byte(60 + y / 4), Byte(40 + y / 5), 30};
    if (shoulders) return {Byte(40 + x / 3), Byte(60 + x / 4), Byte(120 + y / 3)};
    return {Byte(170 + y / 3), Byte(200 + y / 5), Byte(235 - x / 6)};
}

}  // namespace

photo_kit::SyntheticPhoto FacePhoto() {
    photo_kit::SyntheticPhoto photo;
    for (int y = 0; y < kPictureRows; ++y) {
        for (int x = 0; x < kPictureColumns; ++x) {
            photo.pixels[y][x] = FacePixel(x, y);
            photo.mask[y][x] = 1;
        }
    }
    photo.background = {255, 255, 255};
    return photo;
}

photo_kit::SyntheticPhoto FaceInOutline() {
    photo_kit::SyntheticPhoto photo = FacePhoto();
    for (int y = 0; y < kPictureRows; ++y) {
        for (int x = 0; x < kPictureColumns; ++x) {
            const int dx = x - 51;
            const int dy = y - 50;
            const bool head = dx * dx * 36 * 36 + dy * dy * 32 * 32 <= 32 * 32 * 36 * 36;
            // Overlaps the head, which ends at row 86, and the shoulders, which start at row 95,
            // so the mask is one connected shape.
            const bool neck = y >= 80 && y < 100 && std::abs(dx) <= 14;
            const bool shoulders = y >= 95 && std::abs(dx) <= (y - 95) * 2 + 24;
            photo.mask[y][x] = head || neck || shoulders ? 1 : 0;
        }
    }
    photo.background = {230, 236, 250};
    return photo;
}

PictureError CompareWithSource(const photo_kit::SyntheticPhoto& photo, const uint8_t* bmp) {
    PictureError error;
    long total = 0;
    long count = 0;
    for (int y = 0; y < kPictureRows; ++y) {
        // BMP rows are stored bottom-up, so picture row 0 is the last one in the file.
        const uint8_t* row =
            bmp + card_photo::kBmpHeaderSize + (kPictureRows - 1 - y) * card_photo::kBmpRowSize;
        for (int x = 0; x < kPictureColumns; ++x) {
            if (photo.mask[y][x] != 1) continue;
            for (int channel = 0; channel < 3; ++channel) {
                // Pixels are stored blue, green, red: channel 0, red, is at byte 3 * x + 2.
                const int decoded = row[3 * x + 2 - channel];
                const int difference = std::abs(decoded - photo.pixels[y][x][channel]);
                total += difference;
                ++count;
                error.largest = std::max(error.largest, difference);
            }
        }
    }
    // The count is of channel values, three per pixel. The mask needs at least one pixel set, as
    // 0.0 / 0.0 gives NaN.
    error.mean = static_cast<double>(total) / static_cast<double>(count);
    return error;
}

}  // namespace photo_test
