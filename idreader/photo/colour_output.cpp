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

constexpr ChromaTables kTables = {
    ChromaTable(1402, 1000),
    ChromaTable(1772, 1000),
    ChromaTable(34414, 100000),
    ChromaTable(71414, 100000),
};

// (128 Y + t) >> 7 is Y + (t >> 7): red and blue need only the shifted entries.
constexpr std::array<int16_t, 256> Shifted(const std::array<int16_t, 256>& table) {
    std::array<int16_t, 256> shifted{};
    for (int i = 0; i < 256; ++i) shifted[i] = static_cast<int16_t>(table[i] >> 7);
    return shifted;
}
constexpr std::array<int16_t, 256> kRedOffset = Shifted(kTables.cr_to_red);
constexpr std::array<int16_t, 256> kBlueOffset = Shifted(kTables.cb_to_blue);

// Clamping to 0..255 by look-up, without branches: every channel value lies in -256..511.
constexpr int kClampBias = 256;
constexpr std::array<uint8_t, 768> kClamp = [] {
    std::array<uint8_t, 768> table{};
    for (int i = 0; i < 768; ++i) table[i] = static_cast<uint8_t>(std::clamp(i - kClampBias, 0, 255));
    return table;
}();
static_assert(kTables.cb_to_blue[0] >> 7 > -kClampBias &&
              255 + (kTables.cb_to_blue[255] >> 7) < 768 - kClampBias);
static_assert((-kTables.cb_to_green[255] - kTables.cr_to_green[255]) >> 7 > -kClampBias);
static_assert(255 + ((-kTables.cb_to_green[0] - kTables.cr_to_green[0]) >> 7) < 768 - kClampBias);

uint8_t Clamp(int32_t value) { return kClamp[value + kClampBias]; }

// One pixel's R, G and B from its Y, Cb and Cr.
struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};
Rgb PixelToRgb(int32_t y, uint8_t cb, uint8_t cr) {
    return {Clamp(y + kRedOffset[cr]),
            Clamp((128 * y - kTables.cb_to_green[cb] - kTables.cr_to_green[cr]) >> 7),
            Clamp(y + kBlueOffset[cb])};
}

}  // namespace

const ChromaTables kChromaTables = kTables;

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
        const Rgb pixel = PixelToRgb(y[x], cb[x], cr[x]);
        out[x] = {pixel.r, pixel.g, pixel.b};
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

namespace {

// The header, then each picture row r (bottom row first) as write_row(r, pixel bytes) makes it,
// and its two bytes of padding.
template <typename WriteRow>
void WriteBmpRows(uint8_t* out, WriteRow write_row) {
    std::memcpy(out, kBmpHeaderTemplate.data(), kBmpHeaderSize);
    uint8_t* row_out = out + kBmpHeaderSize;
    for (int k = 0; k < kPictureRows; ++k) {
        write_row(kPictureRows - 1 - k, row_out);
        row_out[3 * kPictureColumns] = 0;
        row_out[3 * kPictureColumns + 1] = 0;
        row_out += kBmpRowSize;
    }
}

}  // namespace

void WriteBmpImage(const RgbImage& image, uint8_t* out) {
    WriteBmpRows(out, [&](int r, uint8_t* row_out) {
        const auto& row = image[r];
        for (int x = 0; x < kPictureColumns; ++x) {
            row_out[3 * x] = row[x][2];
            row_out[3 * x + 1] = row[x][1];
            row_out[3 * x + 2] = row[x][0];
        }
    });
}

void WritePhoto(const PhotoWorkState& state, uint8_t* out) {
    if (!state.whole_picture) {
        WriteBmpImage(state.rgb_image, out);
        return;
    }
    // No background pixel, so nothing to paint or smooth: the rows go straight into the file.
    const Plane<uint8_t>& y = state.component_planes[0];
    const Plane<uint8_t>& cb = state.component_planes[1];
    const Plane<uint8_t>& cr = state.component_planes[2];
    WriteBmpRows(out, [&](int r, uint8_t* row_out) {
        for (int x = 0; x < kPictureColumns; ++x) {
            const Rgb pixel = PixelToRgb(y[r][x], cb[r][x], cr[r][x]);
            row_out[3 * x] = pixel.b;
            row_out[3 * x + 1] = pixel.g;
            row_out[3 * x + 2] = pixel.r;
        }
    });
}

}  // namespace card_photo
