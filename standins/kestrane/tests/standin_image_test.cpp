// The stand-in's BMP image is what the dialog tests compare "fp1.bmp" with: its layout pinned on its own.
#include "standin_image.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(StandinImage, GreyBmpHasTheHeaderPaletteAndBottomUpRows) {
    const auto image = FingerImage(1);
    ASSERT_EQ(image.size(), 92160u);
    const auto bmp = GreyBmp(image, 256, 360);
    ASSERT_EQ(bmp.size(), 93238u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Read32(bmp, 2), 0u);
    EXPECT_EQ(Read32(bmp, 10), 1078u);
    EXPECT_EQ(Read32(bmp, 14), 40u);
    EXPECT_EQ(Read32(bmp, 18), 256u);
    EXPECT_EQ(Read32(bmp, 22), 360u);
    EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 8);
    for (size_t at = 30; at < 54; ++at) {
        EXPECT_EQ(bmp[at], 0) << at;
    }
    for (int n : {0, 1, 128, 255}) {
        EXPECT_EQ(Read32(bmp, 54 + 4 * n), static_cast<std::uint32_t>(n | n << 8 | n << 16)) << n;
    }
    // The first pixel row of the file is the image's last row.
    EXPECT_TRUE(std::equal(bmp.begin() + 1078, bmp.begin() + 1078 + 256, image.end() - 256));
    EXPECT_TRUE(std::equal(bmp.end() - 256, bmp.end(), image.begin()));
}

TEST(StandinImage, ConsecutiveCapturesDiffer) {
    EXPECT_NE(FingerImage(1), FingerImage(2));
    EXPECT_EQ(FingerImage(3), FingerImage(3));
}

TEST(StandinImage, OddWidthRowsHaveNoPadding) {
    const std::vector<std::uint8_t> image = {1, 2, 3, 4, 5, 6};
    const auto bmp = GreyBmp(image, 3, 2);
    ASSERT_EQ(bmp.size(), 1084u);
    EXPECT_EQ(std::vector<std::uint8_t>(bmp.begin() + 1078, bmp.end()),
              (std::vector<std::uint8_t>{4, 5, 6, 1, 2, 3}));
}

}  // namespace
}  // namespace standin
