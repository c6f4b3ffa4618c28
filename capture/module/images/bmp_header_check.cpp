#include "bmp_header_check.h"

namespace kestrane::module {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Colours implied by the bit count when the header names none; -1 for a bit
// count that needs a colour table the header does not size.
std::int64_t ColoursForBits(std::uint16_t bits) {
    switch (bits) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        case 24:
            return 0;
        default:
            return -1;
    }
}

constexpr std::uint32_t kMaxColours = 256;

}  // namespace

BmpCheck CheckBmpImage(std::span<const std::uint8_t> bmp, BmpLayout& layout) {
    layout = BmpLayout{};
    constexpr std::size_t headers = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
    if (bmp.size() < headers) return BmpCheck::Truncated;
    const std::uint8_t* info = bmp.data() + kBmpFileHeaderBytes;
    layout.width = static_cast<std::int32_t>(Le32(info + 4));
    layout.height = static_cast<std::int32_t>(Le32(info + 8));
    layout.bitsPerPixel = Le16(info + 14);
    const std::uint32_t coloursUsed = Le32(info + 32);

    const std::int64_t colours =
        coloursUsed != 0 ? std::int64_t{coloursUsed} : ColoursForBits(layout.bitsPerPixel);
    if (colours < 0 || colours > kMaxColours) return BmpCheck::InvalidColours;
    layout.colours = static_cast<std::uint32_t>(colours);
    const std::uint64_t pixelOffset = Le32(bmp.data() + 10);
    if (pixelOffset != headers + 4 * std::uint64_t{layout.colours}) return BmpCheck::InvalidColours;

    if (layout.width <= 0 || layout.height == 0 || layout.bitsPerPixel == 0) return BmpCheck::Truncated;
    const std::uint64_t rows = layout.height < 0 ? -std::int64_t{layout.height} : layout.height;
    layout.rowBytes = (std::uint64_t{layout.bitsPerPixel} * std::uint64_t(layout.width) + 31) / 32 * 4;
    // A row longer than the buffer cannot fit; past this test the product stays far below 2^64.
    if (layout.rowBytes > bmp.size()) return BmpCheck::Truncated;
    layout.imageBytes = layout.rowBytes * rows;
    if (layout.imageBytes > bmp.size() || pixelOffset + layout.imageBytes > bmp.size())
        return BmpCheck::Truncated;
    return BmpCheck::Drawable;
}

}  // namespace kestrane::module
