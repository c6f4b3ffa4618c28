#include "grey_bmp.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kestrane::image {
namespace {

constexpr std::uint32_t kPixelOffset = kGreyBmpHeaderBytes;
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 8;

void PutLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Entry n is blue n, green n, red n, reserved 0.
constexpr std::array<std::uint8_t, kGreyBmpPaletteBytes> MakeGreyPalette() {
    std::array<std::uint8_t, kGreyBmpPaletteBytes> palette{};
    for (int n = 0; n < 256; ++n) {
        palette[4 * n] = palette[4 * n + 1] = palette[4 * n + 2] = static_cast<std::uint8_t>(n);
    }
    return palette;
}
constexpr std::array<std::uint8_t, kGreyBmpPaletteBytes> kGreyPalette = MakeGreyPalette();

}  // namespace

std::size_t GreyBmpBytes(int width, int height) {
    if (width < 0 || height < 0) return 0;
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    if (pixels > std::uint64_t(std::numeric_limits<std::int32_t>::max()) - kGreyBmpHeaderBytes) return 0;
    return kGreyBmpHeaderBytes + static_cast<std::size_t>(pixels);
}

void WriteGreyBmpHeader(std::span<std::uint8_t, kGreyBmpHeaderBytes> destination, int width, int height) {
    std::uint8_t* const d = destination.data();
    std::fill(d, d + kGreyBmpFileHeaderBytes + kGreyBmpInfoHeaderBytes, std::uint8_t{0});
    // File header: signature, file size 0, reserved 0, pixel offset.
    d[0] = 'B';
    d[1] = 'M';
    PutLe32(d + 10, kPixelOffset);
    // Information header: a positive height means the rows run bottom-up;
    // compression, image size, resolutions and colour counts stay 0.
    PutLe32(d + 14, kGreyBmpInfoHeaderBytes);
    PutLe32(d + 18, static_cast<std::uint32_t>(width));
    PutLe32(d + 22, static_cast<std::uint32_t>(height));
    PutLe16(d + 26, kPlanes);
    PutLe16(d + 28, kBitsPerPixel);
    std::copy(kGreyPalette.begin(), kGreyPalette.end(),
              d + kGreyBmpFileHeaderBytes + kGreyBmpInfoHeaderBytes);
}

int BuildGreyBmp(std::span<std::uint8_t> destination, std::span<const std::uint8_t> image, int width,
                 int height) {
    const std::size_t total = GreyBmpBytes(width, height);
    if (total == 0 || destination.size() < total || image.size() < total - kGreyBmpHeaderBytes) return 0;
    WriteGreyBmpHeader(destination.first<kGreyBmpHeaderBytes>(), width, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width);
    std::uint8_t* const pixels = destination.data() + kGreyBmpHeaderBytes;
    for (int r = 0; r < height; ++r) {
        std::copy_n(image.data() + r * rowBytes, rowBytes, pixels + (height - 1 - r) * rowBytes);
    }
    return 1;
}

int BuildToneMappedBmp(std::span<std::uint8_t> destination, std::span<const std::uint8_t, kFrameBytes> frame,
                       const FrameWindow& window, const ToneTable& tone) {
    const std::size_t total = FitsFrame(window) ? GreyBmpBytes(window.width, window.height) : 0;
    if (total == 0 || destination.size() < total) return 0;
    if (!CopyToneMappedWindow(frame, window, tone, WindowRows::kAsInFrame,
                              destination.subspan(kGreyBmpHeaderBytes, total - kGreyBmpHeaderBytes))) {
        return 0;
    }
    WriteGreyBmpHeader(destination.first<kGreyBmpHeaderBytes>(), window.width, window.height);
    return 1;
}

}  // namespace kestrane::image
