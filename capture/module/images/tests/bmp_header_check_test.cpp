// What a BMP image must say before it is drawn.
#include "bmp_header_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrane::module {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, as BMP fields are laid out: 1078 in four bytes becomes 36 04 00 00 in
// hexadecimal.
void PutLe(Bytes& b, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The defaults describe a drawable 4 x 3 image of 8 bits, so a case names only the fields it is
// about.
struct Header {
    std::int32_t width = 4;
    std::int32_t height = 3;
    std::uint16_t bits = 8;
    std::uint32_t coloursUsed = 0;
    std::int64_t pixelOffset = -1;  // -1: the one the colours need
    std::int64_t pixelBytes = -1;   // -1: what the header's sizes need
};

// Builds a file whose length follows the colours and sizes, not the pixel offset, so a wrong
// offset can be tested alone. The default header gives rows of (32 + 31) / 32 * 4 = 4 bytes, hence
// 1078 + 12 = 1090 bytes.
Bytes Bmp(const Header& h, std::uint32_t impliedColours) {
    const std::uint32_t colours = h.coloursUsed != 0 ? h.coloursUsed : impliedColours;
    const std::uint32_t offset = h.pixelOffset >= 0 ? std::uint32_t(h.pixelOffset) : 54 + 4 * colours;
    const std::int64_t rows = h.height < 0 ? -std::int64_t{h.height} : h.height;
    const std::int64_t need = (std::int64_t{h.bits} * h.width + 31) / 32 * 4 * rows;
    // The palette size is computed in 32 bits, so 0x40000000 colours wrap to 0 bytes and the
    // buffer stays at 54 + 12. That case sets its offset to 54, which a check computing in 32 bits
    // would accept. The cases with a huge width or height give pixelBytes to keep the buffer
    // small.
    Bytes b(54 + 4 * colours + (h.pixelBytes >= 0 ? h.pixelBytes : need));
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 10, offset, 4);
    PutLe(b, 14, 40, 4);
    PutLe(b, 18, std::uint32_t(h.width), 4);
    PutLe(b, 22, std::uint32_t(h.height), 4);
    PutLe(b, 26, 1, 2);
    PutLe(b, 28, h.bits, 2);
    PutLe(b, 46, h.coloursUsed, 4);
    return b;
}

TEST(BmpHeaderCheck, ColourCountsOffsetsAndSizes) {
    struct Case {
        const char* name;
        Header header;
        std::uint32_t impliedColours;
        BmpCheck expected;
        std::uint32_t colours;
        std::uint64_t rowBytes;
    };
    // The row sizes show the padding to 4 bytes: 33 pixels of 1 bit take (33 + 31) / 32 * 4 = 8,
    // and 5 pixels of 24 bits take 151 / 32 * 4 = 16.
    const Case cases[] = {
        {"8-bit grey", {}, 256, BmpCheck::Drawable, 256, 4},
        {"1-bit", {.width = 33, .bits = 1}, 2, BmpCheck::Drawable, 2, 8},
        {"4-bit", {.bits = 4}, 16, BmpCheck::Drawable, 16, 4},
        {"24-bit without a palette", {.width = 5, .bits = 24}, 0, BmpCheck::Drawable, 0, 16},
        {"top-down rows", {.height = -3}, 256, BmpCheck::Drawable, 256, 4},
        {"colours used named", {.coloursUsed = 10}, 0, BmpCheck::Drawable, 10, 4},
        {"16-bit", {.bits = 16}, 0, BmpCheck::InvalidColours, 0, 0},
        {"32-bit", {.bits = 32}, 0, BmpCheck::InvalidColours, 0, 0},
        {"more than 256 colours", {.coloursUsed = 257}, 0, BmpCheck::InvalidColours, 0, 0},
        {"a huge colour count",
         {.coloursUsed = 0x40000000, .pixelOffset = 54},
         0,
         BmpCheck::InvalidColours,
         0,
         0},
        {"pixel offset not behind the palette",
         {.pixelOffset = 1078 + 4},
         256,
         BmpCheck::InvalidColours,
         256,
         0},
        {"one pixel byte short", {.pixelBytes = 11}, 256, BmpCheck::Truncated, 256, 4},
        {"height past the buffer",
         {.height = 0x7FFFFFFF, .pixelBytes = 12},
         256,
         BmpCheck::Truncated,
         256,
         4},
        {"width whose row overflows 32 bits",
         {.width = 0x7FFFFFFF, .bits = 24, .pixelBytes = 12},
         0,
         BmpCheck::Truncated,
         0,
         0},
        {"no width", {.width = 0, .pixelBytes = 0}, 256, BmpCheck::Truncated, 256, 0},
        {"no height", {.height = 0, .pixelBytes = 0}, 256, BmpCheck::Truncated, 256, 0},
    };
    for (const Case& c : cases) {
        const Bytes bmp = Bmp(c.header, c.impliedColours);
        BmpLayout layout;
        EXPECT_EQ(CheckBmpImage(bmp, layout), c.expected) << c.name;
        // The layout is compared only for drawable images, as a refusal can leave it partly
        // filled: a wrong pixel offset is found after the colours are set but before the row size.
        if (c.expected == BmpCheck::Drawable) {
            EXPECT_EQ(layout.colours, c.colours) << c.name;
            EXPECT_EQ(layout.rowBytes, c.rowBytes) << c.name;
        }
    }
    BmpLayout layout;
    // One byte less than 14 + 40, so the check must return before it reads a header field.
    EXPECT_EQ(CheckBmpImage(Bytes(53, 0), layout), BmpCheck::Truncated) << "shorter than the two headers";
}

}  // namespace
}  // namespace kestrane::module
