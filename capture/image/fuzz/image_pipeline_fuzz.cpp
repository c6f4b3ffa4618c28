// Runs one capture's image steps on arbitrary scanner bytes, settings and
// window, and checks what the steps promise: bytes stay inside their buffers,
// pixels land in 4..251, the BMP is exactly header plus window, and every
// instruction-set path this CPU runs gives the same bytes as the SSE2 one.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "finger_presence.h"
#include "geometry.h"
#include "grey_bmp.h"
#include "image_frame.h"
#include "simd_path.h"
#include "tone.h"
#include "window_copy.h"

using namespace kestrane::image;

namespace {

// Reads up to four bytes, most significant first, and advances data and size past them: input 01
// 02 gives 0x0102, and exhausted input gives 0.
int TakeInt(const std::uint8_t*& data, std::size_t& size) {
    int value = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value = value << 8 | *data;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int brightness = TakeInt(data, size) & 0xFF;
    const int contrast = TakeInt(data, size) & 0xFF;
    // Braced initialisers run left to right, so the fields take consecutive input bytes in a fixed
    // order. They stay unmasked, which lets negative and oversized windows occur.
    const FrameWindow window{TakeInt(data, size), TakeInt(data, size), TakeInt(data, size),
                             TakeInt(data, size)};

    const ToneTable tone(brightness, contrast);
    // Multiplied only once the window fits, since a negative side would convert to a huge size_t.
    const std::size_t pixels =
        FitsFrame(window) ? std::size_t(window.width) * std::size_t(window.height) : std::size_t{0};
    std::vector<std::uint8_t> sse2Frame, sse2Bmp;
    bool sse2Finger = false;
    // The SSE2 results are the reference, so kSse2 has to come before the other paths that run: an
    // earlier one would be compared with an empty frame and abort.
    for (SimdPath path : kSimdPaths) {
        if (!UseSimdPath(path)) continue;
        std::vector<std::uint8_t> frame(kFrameBytes);
        // The bytes left after the settings become the sensor data; short input leaves the tail
        // zero, and bytes beyond kFrameBytes are ignored.
        std::copy_n(data, std::min(size, kFrameBytes), frame.begin());
        const std::span<std::uint8_t, kFrameBytes> buffer(frame.data(), kFrameBytes);
        CorrectGeometry(buffer);
        const bool finger = IsFingerPresent(buffer);
        if (path == SimdPath::kSse2) {
            sse2Frame = frame;
            sse2Finger = finger;
        } else if (frame != sse2Frame || finger != sse2Finger) {
            std::abort();
        }

        std::vector<std::uint8_t> image(kFrameBytes);
        // A refusal is right only for a window that does not fit, and then there is no image to
        // compare.
        if (!CopyToneMappedWindow(buffer, window, tone, WindowRows::kFlipped, image)) {
            if (FitsFrame(window)) std::abort();
            continue;
        }
        if (!std::all_of(image.begin(), image.begin() + pixels,
                         [](std::uint8_t v) { return v >= 4 && v <= 251; })) {
            std::abort();
        }
        std::vector<std::uint8_t> bmp(GreyBmpBytes(window.width, window.height));
        if (bmp.size() != kGreyBmpHeaderBytes + pixels) std::abort();
        if (BuildGreyBmp(bmp, std::span(image).first(pixels), window.width, window.height) != 1) std::abort();
        std::vector<std::uint8_t> direct(bmp.size());
        // Building straight from the frame must give the same bytes as copying the window first
        // and wrapping it afterwards.
        if (BuildToneMappedBmp(direct, buffer, window, tone) != 1 || direct != bmp) std::abort();
        if (path == SimdPath::kSse2) {
            sse2Bmp = bmp;
        } else if (bmp != sse2Bmp) {
            std::abort();
        }
    }
    return 0;
}
