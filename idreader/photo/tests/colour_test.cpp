#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "colour_output.h"
#include "photo_harness.h"

namespace card_photo {
namespace {

TEST(ChromaTables, HoldTheJfifTermsInUnitsOfOneOver128) {
    struct Row {
        const std::array<int16_t, 256>& table;
        int16_t at0, at127, at128, at255;
    };
    const Row rows[] = {{kChromaTables.cr_to_red, -22970, -179, 0, 22790},
                        {kChromaTables.cb_to_blue, -29032, -226, 0, 28805},
                        {kChromaTables.cb_to_green, -5638, -44, 0, 5594},
                        {kChromaTables.cr_to_green, -11700, -91, 0, 11609}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.table[0], row.at0);
        EXPECT_EQ(row.table[127], row.at127);
        EXPECT_EQ(row.table[128], row.at128);
        EXPECT_EQ(row.table[255], row.at255);
    }
}

TEST(YCbCrRowToRgb, ConvertsAndClamps) {
    struct Case {
        uint8_t y, cb, cr;
        RgbPixel rgb;
    };
    const Case cases[] = {{0, 128, 128, {0, 0, 0}},
                          {255, 128, 128, {255, 255, 255}},
                          {128, 0, 0, {0, 255, 0}},  // R = (16384 - 22970) >> 7 = -52, clamped
                          {100, 200, 60, {4, 123, 227}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> y(kPictureColumns, c.y), cb(kPictureColumns, c.cb), cr(kPictureColumns, c.cr);
        std::vector<RgbPixel> out(kPictureColumns);
        YCbCrRowToRgb(y.data(), cb.data(), cr.data(), out.data());
        EXPECT_EQ(out[0], c.rgb) << int{c.y} << " " << int{c.cb} << " " << int{c.cr};
        EXPECT_EQ(out[101], c.rgb);
    }
}

// Every (Cb, Cr), with Y from 0 to 255 in steps of 5, against the conversion written out with the
// tables, shift by shift.
TEST(YCbCrRowToRgb, EveryChromaGivesTheTablesResult) {
    const auto clamp = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    std::vector<uint8_t> y(kPictureColumns), cb(kPictureColumns), cr(kPictureColumns);
    std::vector<RgbPixel> out(kPictureColumns);
    for (int luma = 0; luma < 256; luma += 5) {
        for (int blue = 0; blue < 256; ++blue) {
            for (int start = 0; start < 256; start += kPictureColumns) {
                for (int x = 0; x < kPictureColumns; ++x) {
                    y[x] = static_cast<uint8_t>(luma);
                    cb[x] = static_cast<uint8_t>(blue);
                    cr[x] = static_cast<uint8_t>((start + x) & 0xFF);
                }
                YCbCrRowToRgb(y.data(), cb.data(), cr.data(), out.data());
                for (int x = 0; x < kPictureColumns; ++x) {
                    const int32_t l = 128 * luma;
                    const RgbPixel expected = {
                        clamp((l + kChromaTables.cr_to_red[cr[x]]) >> 7),
                        clamp((l - kChromaTables.cb_to_green[blue] - kChromaTables.cr_to_green[cr[x]]) >> 7),
                        clamp((l + kChromaTables.cb_to_blue[blue]) >> 7)};
                    ASSERT_EQ(out[x], expected) << luma << " " << blue << " " << int{cr[x]};
                }
            }
        }
    }
}

// A whole-picture shape goes straight from the planes into the file: the same bytes as converting,
// smoothing and writing the RGB image.
TEST(WritePhoto, WholePictureGivesTheBytesOfTheRgbImage) {
    photo_test::PhotoHarness harness;
    PhotoWorkState& state = harness.state();
    uint32_t seed = 12345;
    for (auto& plane : state.component_planes) {
        for (auto& row : plane) {
            for (uint8_t& v : row) {
                seed = seed * 1664525u + 1013904223u;
                v = static_cast<uint8_t>(seed >> 24);
            }
        }
    }
    for (int r = 0; r < kPlaneRows; ++r) {
        for (int c = 0; c < kPlaneColumns; ++c)
            state.shape_mask[r][c] = r < kPictureRows && c < kPictureColumns;
    }
    state.whole_picture = false;
    ConvertToRgb(state);
    SmoothShapeEdge(state);
    std::vector<uint8_t> expected(38862), direct(38862);
    WritePhoto(state, expected.data());
    state.whole_picture = true;
    WritePhoto(state, direct.data());
    EXPECT_EQ(direct, expected);
}

void PutLe(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(WriteBmpImage, WritesTheHeaderAndTheRowsBottomUp) {
    auto image = std::make_unique<RgbImage>();
    for (int r = 0; r < kPictureRows; ++r) {
        for (int x = 0; x < kPictureColumns; ++x) {
            (*image)[r][x] = {static_cast<uint8_t>(r), static_cast<uint8_t>(x), static_cast<uint8_t>(r ^ x)};
        }
    }
    std::vector<uint8_t> out(38862 + 1, 0xEE);
    WriteBmpImage(*image, out.data());

    std::vector<uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    PutLe(header, 2, 38862, 4);
    PutLe(header, 10, 54, 4);
    PutLe(header, 14, 40, 4);
    PutLe(header, 18, 102, 4);
    PutLe(header, 22, 126, 4);
    PutLe(header, 26, 1, 2);
    PutLe(header, 28, 24, 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 54), header);

    // First stored row: the bottom row of the photo, B, G, R from its left pixel.
    EXPECT_EQ(out[54], 125 ^ 0);
    EXPECT_EQ(out[55], 0);
    EXPECT_EQ(out[56], 125);
    for (int k = 0; k < kPictureRows; ++k) {
        const std::size_t row = 54 + 308 * static_cast<std::size_t>(k);
        const int r = 125 - k;
        EXPECT_EQ(out[row + 3 * 101 + 2], r) << k;
        EXPECT_EQ(out[row + 306], 0) << k;
        EXPECT_EQ(out[row + 307], 0) << k;
    }
    EXPECT_EQ(out[38862], 0xEE);  // nothing past the image
}

class Smoothing : public testing::Test {
protected:
    void SetUp() override {
        for (auto& row : state().shape_mask) row.fill(0);
        for (auto& row : state().rgb_image) row.fill({0, 0, 0});
    }
    PhotoWorkState& state() { return harness_.state(); }

private:
    photo_test::PhotoHarness harness_;
};

TEST_F(Smoothing, WholePictureShapeChangesNothing) {
    for (int r = 0; r < kPictureRows; ++r) {
        for (int x = 0; x < kPictureColumns; ++x) {
            state().shape_mask[r][x] = 1;
            state().rgb_image[r][x] = {static_cast<uint8_t>(r * 2), static_cast<uint8_t>(x), 7};
        }
    }
    const RgbImage before = state().rgb_image;
    SmoothShapeEdge(state());
    EXPECT_EQ(state().rgb_image, before);
}

TEST_F(Smoothing, WorksInPlaceOnTheBackgroundAroundTheShape) {
    state().shape_mask[5][5] = 1;
    state().rgb_image[5][5] = {90, 9, 0};
    SmoothShapeEdge(state());
    // Row by row, left to right: each mean takes the pixels already smoothed above and to the left.
    const int expected[3][3] = {{10, 11, 11}, {12, 90, 12}, {11, 13, 12}};
    for (int dr = 0; dr < 3; ++dr) {
        for (int dx = 0; dx < 3; ++dx) {
            EXPECT_EQ(state().rgb_image[4 + dr][4 + dx][0], expected[dr][dx]) << dr << "," << dx;
        }
    }
    EXPECT_EQ(state().rgb_image[4][4][1], 1);
    EXPECT_EQ(state().rgb_image[3][3][0], 0);
}

TEST_F(Smoothing, PicturesBorderIsNeverSmoothed) {
    state().shape_mask[1][1] = 1;
    state().shape_mask[124][100] = 1;
    state().rgb_image[1][1] = {90, 90, 90};
    state().rgb_image[124][100] = {90, 90, 90};
    SmoothShapeEdge(state());
    EXPECT_EQ(state().rgb_image[0][0][0], 0);
    EXPECT_EQ(state().rgb_image[1][0][0], 0);
    EXPECT_EQ(state().rgb_image[0][2][0], 0);
    EXPECT_EQ(state().rgb_image[125][101][0], 0);
    EXPECT_EQ(state().rgb_image[124][101][0], 0);
    EXPECT_EQ(state().rgb_image[2][2][0], (90 + 10 + 11) / 9);  // inner neighbours are smoothed
}

}  // namespace
}  // namespace card_photo
