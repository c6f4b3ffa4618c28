#include "colour_output.h"

#include <algorithm>
#include <cstring>

#include "card_photo.h"

namespace card_photo {
namespace {

// c x (i - 128) x 128, truncated toward zero, with c given as numerator / denominator so that no
// entry comes out one too low as a floating-point product can.
constexpr std::array<int16_t, 256> ChromaTable(int64_t numerator, int64_t denominator) {
    std::array<int16_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<int16_t>(numerator * (i - 128) * 128 / denominator);
    return table;
}

uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

const ChromaTables kChromaTables = {
    ChromaTable(1402, 1000),
    ChromaTable(1772, 1000),
    ChromaTable(34414, 100000),
    ChromaTable(71414, 100000),
};

const std::array<uint8_t, kBmpHeaderSize> kBmpHeaderTemplate = {
    'B',  'M',               // signature
    0xCE, 0x97, 0x00, 0x00,  // file size 38862
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x36, 0x00, 0x00, 0x00,  // pixel data at 54
    0x28, 0x00, 0x00, 0x00,  // information header of 40 bytes
    0x66, 0x00, 0x00, 0x00,  // width 102
    0x7E, 0x00, 0x00, 0x00,  // height 126, rows bottom-up
    0x01, 0x00,              // planes
    0x18, 0x00,              // 24 bits per pixel
    0x00, 0x00, 0x00, 0x00,  // uncompressed
    0x00, 0x00, 0x00, 0x00,  // image size
    0x00, 0x00, 0x00, 0x00,  // horizontal resolution
    0x00, 0x00, 0x00, 0x00,  // vertical resolution
    0x00, 0x00, 0x00, 0x00,  // colours used
    0x00, 0x00, 0x00, 0x00,  // important colours
};

void YCbCrRowToRgb(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, RgbPixel* out) {
    for (int x = 0; x < kPictureColumns; ++x) {
        const int32_t luma = 128 * y[x];
        out[x][0] = Clamp((luma + kChromaTables.cr_to_red[cr[x]]) >> 7);
        out[x][1] = Clamp((luma - kChromaTables.cb_to_green[cb[x]] - kChromaTables.cr_to_green[cr[x]]) >> 7);
        out[x][2] = Clamp((luma + kChromaTables.cb_to_blue[cb[x]]) >> 7);
    }
}

void ConvertToRgb(PhotoWorkState& state) {
    const auto& [y, cb, cr] = state.component_planes;
    for (int r = 0; r < kPictureRows; ++r) {
        YCbCrRowToRgb(y[r].data(), cb[r].data(), cr[r].data(), state.rgb_image[r].data());
        for (int x = 0; x < kPictureColumns; ++x) {
            if (state.shape_mask[r][x] == 0) state.rgb_image[r][x] = state.background_colour;
        }
    }
}

void SmoothShapeEdge(PhotoWorkState& state) {
    RgbImage& image = state.rgb_image;
    for (int r = 1; r < kPictureRows - 1; ++r) {
        for (int x = 1; x < kPictureColumns - 1; ++x) {
            if (state.shape_mask[r][x] != 0) continue;
            bool touches = false;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dx = -1; dx <= 1; ++dx) touches = touches || state.shape_mask[r + dr][x + dx] >= 1;
            }
            if (!touches) continue;
            for (int channel = 0; channel < 3; ++channel) {
                int32_t sum = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dx = -1; dx <= 1; ++dx) sum += image[r + dr][x + dx][channel];
                }
                image[r][x][channel] = static_cast<uint8_t>(sum / 9);
            }
        }
    }
}

static_assert(kBmpHeaderSize + kPictureRows * kBmpRowSize == kCardPhotoBmpSize);

void WriteBmpImage(const RgbImage& image, uint8_t* out) {
    std::memcpy(out, kBmpHeaderTemplate.data(), kBmpHeaderSize);
    uint8_t* row_out = out + kBmpHeaderSize;
    for (int k = 0; k < kPictureRows; ++k) {
        const auto& row = image[kPictureRows - 1 - k];
        for (int x = 0; x < kPictureColumns; ++x) {
            row_out[3 * x] = row[x][2];
            row_out[3 * x + 1] = row[x][1];
            row_out[3 * x + 2] = row[x][0];
        }
        row_out[3 * kPictureColumns] = 0;
        row_out[3 * kPictureColumns + 1] = 0;
        row_out += kBmpRowSize;
    }
}

}  // namespace card_photo
