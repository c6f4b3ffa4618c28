/*
 * Checks the last stage of photo decoding, from colour planes to the bytes of a BMP file. Single
 * rows are converted first and compared with chroma tables built here from the coefficients,
 * between guard bytes that show a write outside the row. The fixture then sets up planes, a shape
 * mask and a background colour, has the whole file written and reads pixels back through the
 * bottom-up row order. State must be set before Write, which fills the buffer the checks read.
 * Smoothing is an integer mean taken in place, so the scan order is part of the expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "colour_output.h"
#include "photo_harness.h"

namespace card_photo {
namespace {

// The conversion's chroma terms as tables indexed by the chroma byte, in units of 1/128: c x (i -
// 128) x 128 with c = numerator / denominator, truncated toward zero.
struct ChromaTables {
    std::array<int16_t, 256> cr_to_red;
    std::array<int16_t, 256> cb_to_blue;
    // The two green terms are subtracted from 128 x Y, while the red and blue ones are added.
    std::array<int16_t, 256> cb_to_green;
    std::array<int16_t, 256> cr_to_green;
};

// Multiplying before dividing keeps the coefficient's fraction until the one truncation: for
// 1402/1000 at i = 127, -128 x 1402 / 1000 is -179.456, stored as -179. The largest ratio used,
// 1.772, reaches -29032 at i = 0; a ratio much above 2 would no longer fit int16_t.
std::array<int16_t, 256> ChromaTable(int64_t numerator, int64_t denominator) {
    std::array<int16_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<int16_t>(numerator * (i - 128) * 128 / denominator);
    return table;
}

// Initialisers match the fields by position, so their order must follow the struct.
const ChromaTables kTables = {ChromaTable(1402, 1000), ChromaTable(1772, 1000), ChromaTable(34414, 100000),
                              ChromaTable(71414, 100000)};

TEST(ChromaTables, HoldTheJfifTermsInUnitsOfOneOver128) {
    struct Row {
        const std::array<int16_t, 256>& table;
        int16_t at0, at127, at128, at255;
    };
    const Row rows[] = {{kTables.cr_to_red, -22970, -179, 0, 22790},
                        {kTables.cb_to_blue, -29032, -226, 0, 28805},
                        {kTables.cb_to_green, -5638, -44, 0, 5594},
                        {kTables.cr_to_green, -11700, -91, 0, 11609}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.table[0], row.at0);
        EXPECT_EQ(row.table[127], row.at127);
        EXPECT_EQ(row.table[128], row.at128);
        EXPECT_EQ(row.table[255], row.at255);
    }
}

// One BMP row with a guard of 16 bytes either side of it.
struct GuardedRow {
    // Non-zero, so that padding, which must end up 0, can be told from bytes that were not
    // written.
    static constexpr uint8_t kGuard = 0xEE;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16 + kBmpRowSize + 16, kGuard);
    uint8_t* row() { return bytes.data() + 16; }
    RgbPixel Pixel(int x) { return {row()[3 * x + 2], row()[3 * x + 1], row()[3 * x]}; }
    bool GuardsUntouched() const {
        return std::all_of(bytes.begin(), bytes.begin() + 16, [](uint8_t b) { return b == kGuard; }) &&
               std::all_of(bytes.end() - 16, bytes.end(), [](uint8_t b) { return b == kGuard; });
    }
};

TEST(WriteBgrRow, ConvertsClampsAndWritesTheRowAndItsPaddingOnly) {
    struct Case {
        uint8_t y, cb, cr;
        RgbPixel rgb;
    };
    // In the third case green comes to 263 and is clamped to 255. In the last, green is (12800 -
    // 3171 + 6215) >> 7 = 123 and blue (12800 + 16330) >> 7 = 227.
    const Case cases[] = {{0, 128, 128, {0, 0, 0}},
                          {255, 128, 128, {255, 255, 255}},
                          {128, 0, 0, {0, 255, 0}},  // R = (16384 - 22970) >> 7 = -52, clamped
                          {100, 200, 60, {4, 123, 227}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> y(kPlaneColumns, c.y), cb(kPlaneColumns, c.cb), cr(kPlaneColumns, c.cr);
        GuardedRow out;
        WriteBgrRow(y.data(), cb.data(), cr.data(), out.row());
        for (int x = 0; x < kPictureColumns; ++x) {
            ASSERT_EQ(out.Pixel(x), c.rgb) << int{c.y} << " " << int{c.cb} << " " << int{c.cr} << " at " << x;
        }
        // 102 pixels take 306 bytes, and BMP rows are padded to a multiple of 4, hence 308.
        EXPECT_EQ(out.row()[306], 0);
        EXPECT_EQ(out.row()[307], 0);
        EXPECT_TRUE(out.GuardsUntouched());
    }
}

// Every (Cb, Cr) at every column, with Y changing along the row, against the conversion written
// out with the tables, shift by shift.
TEST(WriteBgrRow, EveryChromaGivesTheTablesResult) {
    const auto clamp = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    std::vector<uint8_t> y(kPlaneColumns), cb(kPlaneColumns), cr(kPlaneColumns);
    GuardedRow out;
    for (int luma = 0; luma < 256; luma += 5) {
        for (int blue = 0; blue < 256; ++blue) {
            // Cr grows with the column, so the starts 0, 102 and 204 cover its 256 values, the
            // last run wrapping past 255. As blue takes each byte value too, each pair of Cb and
            // Cr occurs for each luma start.
            for (int start = 0; start < 256; start += kPictureColumns) {
                for (int x = 0; x < kPlaneColumns; ++x) {
                    y[x] = static_cast<uint8_t>(luma + 3 * x);
                    // Neighbouring columns differ in Cb, so a conversion sharing one chroma sample
                    // between two columns would fail.
                    cb[x] = static_cast<uint8_t>(blue + (x & 1));
                    cr[x] = static_cast<uint8_t>(start + x);
                }
                WriteBgrRow(y.data(), cb.data(), cr.data(), out.row());
                for (int x = 0; x < kPictureColumns; ++x) {
                    // Brings luma to the tables' units of 1/128. The later shift rounds negative
                    // sums down, not toward zero, and clamping has to follow it.
                    const int32_t l = 128 * y[x];
                    const RgbPixel expected = {
                        clamp((l + kTables.cr_to_red[cr[x]]) >> 7),
                        clamp((l - kTables.cb_to_green[cb[x]] - kTables.cr_to_green[cr[x]]) >> 7),
                        clamp((l + kTables.cb_to_blue[cb[x]]) >> 7)};
                    ASSERT_EQ(out.Pixel(x), expected) << int{y[x]} << " " << int{cb[x]} << " " << int{cr[x]};
                }
            }
        }
    }
    EXPECT_TRUE(out.GuardsUntouched());
}

// Stores the low bytes of value, least significant first, as BMP fields require: 38862 is 0x97CE
// and becomes CE 97 00 00.
void PutLe(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Grey planes (Cb = Cr = 128, so R = G = B = Y) and a mask, decoded into a guarded BMP buffer.
class PhotoOutput : public testing::Test {
protected:
    // Gives a black picture with an empty shape on a black background, so that a test sets only
    // what it is about. With whole_picture false, the mask decides what is shown.
    void SetUp() override {
        for (int r = 0; r < kPlaneRows; ++r) {
            for (int c = 0; c < kPlaneColumns; ++c) {
                state().component_planes[0][r][c] = 0;
                state().component_planes[1][r][c] = 128;
                state().component_planes[2][r][c] = 128;
                state().shape_mask[r][c] = 0;
            }
        }
        state().background_colour = {0, 0, 0};
        state().whole_picture = false;
    }
    PhotoWorkState& state() { return harness_.state(); }
    void SetGrey(int r, int x, uint8_t value) { state().component_planes[0][r][x] = value; }

    // The picture's pixel at row r (top first) and column x, as R, G, B.
    RgbPixel Pixel(int r, int x) const {
        // Rows are stored bottom first, so row 0 comes last in the file, at 54 + 125 x 308 =
        // 38554.
        const uint8_t* at = out.data() + kBmpHeaderSize + (kPictureRows - 1 - r) * kBmpRowSize + 3 * x;
        return {at[2], at[1], at[0]};
    }
    uint8_t Red(int r, int x) const { return Pixel(r, x)[0]; }
    void Write() { WritePhoto(state(), out.data()); }

    // 54 header bytes and 126 rows of 308, plus one byte that shows a write past the end.
    std::vector<uint8_t> out = std::vector<uint8_t>(38862 + 1, 0xEE);

private:
    photo_test::PhotoHarness harness_;
};

TEST_F(PhotoOutput, WritesTheHeaderAndTheRowsBottomUp) {
    for (int r = 0; r < kPictureRows; ++r) {
        // At a given column no two rows share a value, and in a given row no two columns do, so a
        // misplaced row or column shows.
        for (int x = 0; x < kPictureColumns; ++x) SetGrey(r, x, static_cast<uint8_t>(r ^ x));
    }
    state().whole_picture = true;
    Write();

    // Fields not set below must be 0, compression and image size among them. The positive height
    // of 126 declares the rows as stored bottom-up.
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

    // First stored row: the bottom row of the photo.
    EXPECT_EQ(out[54], 125);
    for (int k = 0; k < kPictureRows; ++k) {
        const std::size_t row = 54 + 308 * static_cast<std::size_t>(k);
        const int r = 125 - k;
        for (int x = 0; x < kPictureColumns; ++x) ASSERT_EQ(out[row + 3 * x + 1], r ^ x) << k << " " << x;
        EXPECT_EQ(out[row + 306], 0) << k;
        EXPECT_EQ(out[row + 307], 0) << k;
    }
    EXPECT_EQ(out[38862], 0xEE);  // nothing past the image
}

// A shape that is the whole picture goes straight from the planes into the file: the same bytes as
// a mask of the whole picture, painted and smoothed.
TEST_F(PhotoOutput, WholePictureGivesTheBytesOfItsMask) {
    uint32_t seed = 12345;
    for (auto& plane : state().component_planes) {
        for (auto& row : plane) {
            for (uint8_t& v : row) {
                // A linear congruential step, with unsigned overflow as its reduction modulo 2^32.
                // The top byte is taken because the low bits of such a generator repeat quickly;
                // the fixed seed makes each run the same.
                seed = seed * 1664525u + 1013904223u;
                v = static_cast<uint8_t>(seed >> 24);
            }
        }
    }
    for (int r = 0; r < kPictureRows; ++r) {
        for (int c = 0; c < kPictureColumns; ++c) state().shape_mask[r][c] = 1;
    }
    // With a full mask no pixel lies outside the shape, so this colour must leave no trace in the
    // output.
    state().background_colour = {1, 2, 3};
    Write();
    const std::vector<uint8_t> shaped = out;
    state().whole_picture = true;
    Write();
    EXPECT_EQ(out, shaped);
}

TEST_F(PhotoOutput, PaintsTheBackgroundColourOutsideTheShape) {
    state().background_colour = {10, 20, 30};
    state().shape_mask[60][50] = 1;
    SetGrey(60, 50, 200);
    SetGrey(10, 10, 200);  // outside the shape: its sample is not shown
    Write();
    EXPECT_EQ(Pixel(10, 10), (RgbPixel{10, 20, 30}));
    EXPECT_EQ(Pixel(0, 101), (RgbPixel{10, 20, 30}));
    EXPECT_EQ(Pixel(60, 50), (RgbPixel{200, 200, 200}));
}

TEST_F(PhotoOutput, SmoothsInPlaceTheBackgroundAroundTheShape) {
    state().shape_mask[5][5] = 1;
    SetGrey(5, 5, 90);
    Write();
    // Row by row, left to right: each mean takes the pixels already smoothed above and to the left.
    const int expected[3][3] = {{10, 11, 11}, {12, 90, 12}, {11, 13, 12}};
    // The first pixel has only the 90 in its window: 90 / 9 = 10. The next sees that 10 as well,
    // 100 / 9 = 11, and the one below the shape gives (90 + 12 + 12 + 11) / 9 = 13, fractions
    // being dropped.
    for (int dr = 0; dr < 3; ++dr) {
        for (int dx = 0; dx < 3; ++dx) {
            const uint8_t v = static_cast<uint8_t>(expected[dr][dx]);
            EXPECT_EQ(Pixel(4 + dr, 4 + dx), (RgbPixel{v, v, v})) << dr << "," << dx;
        }
    }
    // Its neighbour (4, 4) now holds 10, yet this pixel stays 0: contact with the mask counts, not
    // contact with a smoothed pixel.
    EXPECT_EQ(Red(3, 3), 0);
}

TEST_F(PhotoOutput, PicturesBorderIsNeverSmoothed) {
    // Both shape pixels sit one step in from a corner, so the border pixels checked below touch
    // the shape and would change if smoothed.
    state().shape_mask[1][1] = 1;
    state().shape_mask[124][100] = 1;
    SetGrey(1, 1, 90);
    SetGrey(124, 100, 90);
    Write();
    EXPECT_EQ(Red(0, 0), 0);
    EXPECT_EQ(Red(1, 0), 0);
    EXPECT_EQ(Red(0, 2), 0);
    EXPECT_EQ(Red(125, 101), 0);
    EXPECT_EQ(Red(124, 101), 0);
    EXPECT_EQ(Red(2, 2), (90 + 10 + 11) / 9);  // inner neighbours are smoothed
}

// Blobs of every size, at the picture's edges too, on a coloured background: the same bytes as
// painting the RGB image and smoothing it pixel by pixel.
TEST_F(PhotoOutput, SmoothingMatchesTheMeansTakenOneByOne) {
    uint32_t seed = 777;
    // The shift leaves a value below 2^24, so converting it to int cannot turn negative.
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int blob = 0; blob < 40; ++blob) {
        const int r0 = static_cast<int>(next() % kPictureRows),
                  x0 = static_cast<int>(next() % kPictureColumns);
        const int h = 1 + static_cast<int>(next() % 9), w = 1 + static_cast<int>(next() % 9);
        for (int r = r0; r < std::min(r0 + h, kPictureRows); ++r) {
            for (int x = x0; x < std::min(x0 + w, kPictureColumns); ++x) state().shape_mask[r][x] = 1;
        }
    }
    for (int r = 0; r < kPictureRows; ++r) {
        for (int x = 0; x < kPictureColumns; ++x) {
            state().component_planes[0][r][x] = static_cast<uint8_t>(next());
            state().component_planes[1][r][x] = static_cast<uint8_t>(next());
            state().component_planes[2][r][x] = static_cast<uint8_t>(next());
        }
    }
    state().background_colour = {200, 40, 120};
    Write();

    // The whole picture is painted before smoothing starts, because each mean also reads the row
    // below.
    auto image = std::make_unique<RgbImage>();
    for (int r = 0; r < kPictureRows; ++r) {
        GuardedRow row;
        WriteBgrRow(state().component_planes[0][r].data(), state().component_planes[1][r].data(),
                    state().component_planes[2][r].data(), row.row());
        for (int x = 0; x < kPictureColumns; ++x) {
            (*image)[r][x] = state().shape_mask[r][x] != 0 ? row.Pixel(x) : state().background_colour;
        }
    }
    const auto inside = [&](int r, int x) { return state().shape_mask[r][x] != 0; };
    for (int r = 1; r < kPictureRows - 1; ++r) {
        for (int x = 1; x < kPictureColumns - 1; ++x) {
            bool touches = false;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dx = -1; dx <= 1; ++dx) touches = touches || inside(r + dr, x + dx);
            }
            // Shape pixels keep their colour. The test reads the mask and not the image, so
            // smoothing cannot spread outward from pixels already changed.
            if (inside(r, x) || !touches) continue;
            // The mean is stored at once, so pixels further on in the scan average the new value.
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dx = -1; dx <= 1; ++dx) sum += (*image)[r + dr][x + dx][channel];
                }
                (*image)[r][x][channel] = static_cast<uint8_t>(sum / 9);
            }
        }
    }
    for (int r = 0; r < kPictureRows; ++r) {
        for (int x = 0; x < kPictureColumns; ++x) ASSERT_EQ(Pixel(r, x), (*image)[r][x]) << r << "," << x;
    }
}

}  // namespace
}  // namespace card_photo
