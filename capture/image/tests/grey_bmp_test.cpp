/*
 * Checks that BuildGreyBmp lays out an 8-bit grey bitmap byte for byte and that GreyBmpBytes gives
 * its size, 1078 bytes plus width x height. The success tests build a file from a numbered image,
 * compare its header with a fixed one, then pass it to helpers that check the palette and the row
 * order. The refusal test fills the destination with 0xCD, so that any write shows.
 */
#include "grey_bmp.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrane::image {
namespace {

// The 54 header bytes of a 256 x 360 image, as an integrator's BMP reader
// sees them.
constexpr std::uint8_t kHeader256x360[54] = {
    'B',  'M',  0x00, 0x00, 0x00, 0x00,  // signature, file size 0
    0x00, 0x00, 0x00, 0x00,              // reserved
    0x36, 0x04, 0x00, 0x00,              // pixel offset 1078
    0x28, 0x00, 0x00, 0x00,              // information header size 40
    0x00, 0x01, 0x00, 0x00,              // width 256
    0x68, 0x01, 0x00, 0x00,              // height 360, rows bottom-up
    0x01, 0x00, 0x08, 0x00,              // 1 plane, 8 bits per pixel
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

std::vector<std::uint8_t> NumberedImage(int width, int height) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * height);
    // The i / 251 term keeps neighbouring rows apart: i * 7 alone repeats every 256 bytes, so all
    // rows of a 256-wide image would be equal and a wrong row order would pass.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return image;
}

// The 256 four-byte entries fill bytes 54 to 1077, right up to the pixels. A failed ASSERT leaves
// only this helper; the calling test goes on.
void ExpectGreyPalette(const std::vector<std::uint8_t>& bmp) {
    for (int n = 0; n < 256; ++n) {
        const std::uint8_t* entry = bmp.data() + 54 + 4 * n;
        ASSERT_EQ(entry[0], n);
        ASSERT_EQ(entry[1], n);
        ASSERT_EQ(entry[2], n);
        ASSERT_EQ(entry[3], 0);
    }
}

void ExpectRowsBottomUp(const std::vector<std::uint8_t>& bmp, const std::vector<std::uint8_t>& image,
                        int width, int height) {
    for (int r = 0; r < height; ++r) {
        // Rows follow each other with no padding: at 37 x 11, image row 0 is at 1078 + 10 * 37 =
        // 1448 and row 10 at 1078.
        const auto* fileRow = bmp.data() + 1078 + static_cast<std::size_t>(height - 1 - r) * width;
        ASSERT_TRUE(std::equal(fileRow, fileRow + width, image.begin() + r * width)) << "image row " << r;
    }
}

TEST(BuildGreyBmp, FullFrame) {
    ASSERT_EQ(GreyBmpBytes(256, 360), 93238u);
    const auto image = NumberedImage(256, 360);
    // The 16 spare bytes show that a larger destination is accepted and its tail left alone.
    std::vector<std::uint8_t> bmp(93238 + 16, 0xCD);
    ASSERT_EQ(BuildGreyBmp(bmp, image, 256, 360), 1);
    EXPECT_TRUE(std::equal(std::begin(kHeader256x360), std::end(kHeader256x360), bmp.begin()));
    ExpectGreyPalette(bmp);
    // The first pixel row in the file is the image's last row.
    EXPECT_TRUE(std::equal(bmp.begin() + 1078, bmp.begin() + 1334, image.end() - 256));
    ExpectRowsBottomUp(bmp, image, 256, 360);
    for (std::size_t i = 93238; i < bmp.size(); ++i)
        EXPECT_EQ(bmp[i], 0xCD) << "written past the end at " << i;
}

// Width 37 is not a multiple of 4, so rows padded to 40 bytes would need 1518 bytes instead of
// 1485.
TEST(BuildGreyBmp, OddSizeHasRowsOfExactlyWidthBytes) {
    ASSERT_EQ(GreyBmpBytes(37, 11), 1485u);
    const auto image = NumberedImage(37, 11);
    std::vector<std::uint8_t> bmp(1485);
    ASSERT_EQ(BuildGreyBmp(bmp, image, 37, 11), 1);
    // Bytes 18 to 25 hold width and height, little-endian; the header around them must equal the
    // 256 x 360 one.
    const std::uint8_t sizes[8] = {37, 0, 0, 0, 11, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(sizes), std::end(sizes), bmp.begin() + 18));
    EXPECT_TRUE(std::equal(std::begin(kHeader256x360), std::begin(kHeader256x360) + 18, bmp.begin()));
    EXPECT_TRUE(std::equal(std::begin(kHeader256x360) + 26, std::end(kHeader256x360), bmp.begin() + 26));
    ExpectGreyPalette(bmp);
    ExpectRowsBottomUp(bmp, image, 37, 11);
}

TEST(BuildGreyBmp, EmptyImageIsHeaderOnly) {
    std::vector<std::uint8_t> bmp(1078);
    EXPECT_EQ(BuildGreyBmp(bmp, {}, 0, 360), 1);
    // The height's low byte (360 = 0x168) is written even though there are no pixels.
    EXPECT_EQ(bmp[22], 0x68);
}

// Sizes come from the caller's capture window and buffers: a refusal must
// leave the destination untouched.
TEST(BuildGreyBmp, RefusesWhatDoesNotFit) {
    const auto image = NumberedImage(37, 11);
    struct Case {
        const char* name;
        std::size_t destinationBytes, imageBytes;
        int width, height;
    };
    // Each case departs from a valid 37 x 11 call in one respect. In the last, 0x10000 * 0x10000
    // is 2^32, which wraps to 0 in 32 bits and would seem to fit.
    const Case cases[] = {
        {"destination one byte short", 1484, 407, 37, 11},
        {"image one byte short", 1485, 406, 37, 11},
        {"negative width", 1485, 407, -37, 11},
        {"negative height", 1485, 407, 37, -11},
        {"size beyond 32 bits", 1485, 407, 0x10000, 0x10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bmp(c.destinationBytes, 0xCD);
        EXPECT_EQ(BuildGreyBmp(bmp, std::span(image).first(c.imageBytes), c.width, c.height), 0);
        EXPECT_EQ(std::count(bmp.begin(), bmp.end(), 0xCD), static_cast<std::ptrdiff_t>(bmp.size()));
    }
    EXPECT_EQ(GreyBmpBytes(-1, 5), 0u);
    // 46341 squared is 2147488281, just above the largest signed 32-bit value, 2147483647. Zero
    // can't be mistaken for a size, as even an empty image takes 1078 bytes.
    EXPECT_EQ(GreyBmpBytes(46341, 46341), 0u);
}

}  // namespace
}  // namespace kestrane::image
