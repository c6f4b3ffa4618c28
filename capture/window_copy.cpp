#include "window_copy.h"

#include <array>
#include <cstring>

namespace kestrane::image {

bool FitsFrame(const FrameWindow& window) {
    return window.originX >= 0 && window.originY >= 0 && window.width >= 0 && window.height >= 0 &&
           window.width <= kFrameWidth - window.originX && window.height <= kFrameHeight - window.originY;
}

bool CopyToneMappedWindow(std::span<const std::uint8_t, kFrameBytes> frame, const FrameWindow& window,
                          const ToneTable& tone, std::span<std::uint8_t> out) {
    if (!FitsFrame(window)) return false;
    const std::size_t width = static_cast<std::size_t>(window.width);
    if (out.size() < width * static_cast<std::size_t>(window.height)) return false;
    // A table of its own: the output bytes then cannot alias it, so its
    // address stays in a register, and four pixels go in one load and store
    // (each byte keeps its lane, whatever the byte order).
    std::array<std::uint8_t, 256> map;
    for (int v = 0; v < 256; ++v) map[v] = tone[static_cast<std::uint8_t>(v)];
    std::uint8_t* dst = out.data();
    for (int k = 0; k < window.height; ++k, dst += width) {
        const std::uint8_t* src =
            frame.data() + (window.originY + window.height - 1 - k) * kFrameWidth + window.originX;
        std::size_t j = 0;
        for (; j + 4 <= width; j += 4) {
            std::uint32_t four;
            std::memcpy(&four, src + j, sizeof four);
            const std::uint32_t mapped =
                std::uint32_t{map[four & 0xFF]} | std::uint32_t{map[(four >> 8) & 0xFF]} << 8 |
                std::uint32_t{map[(four >> 16) & 0xFF]} << 16 | std::uint32_t{map[four >> 24]} << 24;
            std::memcpy(dst + j, &mapped, sizeof mapped);
        }
        for (; j < width; ++j) dst[j] = map[src[j]];
    }
    return true;
}

}  // namespace kestrane::image
