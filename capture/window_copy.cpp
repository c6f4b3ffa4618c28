#include "window_copy.h"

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
    std::uint8_t* dst = out.data();
    for (int k = 0; k < window.height; ++k) {
        const std::uint8_t* src =
            frame.data() + (window.originY + window.height - 1 - k) * kFrameWidth + window.originX;
        for (std::size_t j = 0; j < width; ++j) *dst++ = tone[src[j]];
    }
    return true;
}

}  // namespace kestrane::image
