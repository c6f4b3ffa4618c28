// What a capture must hand out, worked out here from the rules of the image
// road alone (geometry tables from their formulas, the finger test, the tone
// map, the flipped window and the BMP layout), without the library's code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrane::oracle {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 256;
constexpr int kHeight = 360;
constexpr int kStride = 257;

struct Window {
    int x, y, width, height;
};

// The sensor bytes corrected in place, rows 359 down to 1, then row 2 copied
// over rows 0 and 1.
inline Bytes CorrectedFrame(Bytes buf) {
    for (int i = kHeight - 1; i >= 1; --i) {
        const int s = static_cast<int>(std::floor(4.9333 * i + 0.00086 * i * i));
        const int r = s / 8;
        const int wy = 8 - s % 8;
        const int gy = 8 - wy;
        const auto step = static_cast<std::uint32_t>(std::floor(944.335 + 0.2218 * i));
        const auto start = static_cast<std::uint32_t>(std::floor(10834.322 - 30.1632 * i));
        for (int j = 0; j < kWidth; ++j) {
            const std::uint32_t a = j * step + start;
            const int x = static_cast<int>(a >> 10);
            const int fx = static_cast<int>((a >> 7) & 7);
            const int gx = 8 - fx;
            const int p = buf[r * kStride + x], q = buf[r * kStride + x + 1];
            const int rr = buf[(r + 1) * kStride + x], ss = buf[(r + 1) * kStride + x + 1];
            buf[i * kWidth + j] =
                static_cast<std::uint8_t>((p * gx * wy + q * fx * wy + rr * gx * gy + ss * fx * gy) >> 6);
        }
    }
    std::copy_n(buf.begin() + 2 * kWidth, kWidth, buf.begin());
    std::copy_n(buf.begin() + 2 * kWidth, kWidth, buf.begin() + kWidth);
    return buf;
}

inline bool FingerPresent(const Bytes& frame) {
    int c = 0;
    for (int j = 180; j < 360; ++j) {
        for (int k = 0; k < 256; ++k) {
            if (frame[(359 - j) * 256 + k] < 100) {
                if (c > 3) return true;
                ++c;
            }
            if (frame[j * 256 + k] < 2) {
                if (c > 180) return true;
                ++c;
                break;
            }
        }
    }
    return false;
}

inline int Curve(int i) {
    if (i <= 127) return static_cast<int>(std::lround(160.0 * i / 127));
    if (i <= 249) return 160 + static_cast<int>(std::ceil(3.0 * (i - 128) / 4 - 0.5));
    constexpr int kTop[] = {252, 253, 254, 255, 255, 255, 255};
    return kTop[i - 250];
}

inline std::uint8_t Tone(int v, int brightness, int contrast) {
    const int offset = 2 * Curve(brightness < 127 ? brightness : brightness + 1) - 255;
    const double c = contrast == 127 ? 127.5 : contrast;
    const double k = (2 * c - 255) / 255;
    if (v != 0) {
        v = std::clamp(v + offset, 0, 255);
        v = std::clamp(static_cast<int>(std::trunc((v - 127) * (1 + k) + 127)), 0, 255);
    }
    return static_cast<std::uint8_t>(std::clamp(v, 4, 251));
}

// The window image, top row first, of a capture of these sensor bytes.
inline Bytes WindowImage(const Bytes& sensor, Window w, int brightness, int contrast) {
    Bytes frame = CorrectedFrame(sensor);
    if (!FingerPresent(frame)) std::fill(frame.begin(), frame.end(), std::uint8_t{0xFB});
    Bytes out(static_cast<std::size_t>(w.width) * w.height);
    for (int k = 0; k < w.height; ++k)
        for (int j = 0; j < w.width; ++j)
            out[k * w.width + j] =
                Tone(frame[(w.y + w.height - 1 - k) * 256 + w.x + j], brightness, contrast);
    return out;
}

inline void PutLe(Bytes& b, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline Bytes Bmp(const Bytes& image, int width, int height) {
    Bytes bmp(1078 + image.size(), 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLe(bmp, 10, 1078, 4);
    PutLe(bmp, 14, 40, 4);
    PutLe(bmp, 18, static_cast<std::uint32_t>(width), 4);
    PutLe(bmp, 22, static_cast<std::uint32_t>(height), 4);
    PutLe(bmp, 26, 1, 2);
    PutLe(bmp, 28, 8, 2);
    for (int n = 0; n < 256; ++n)
        bmp[54 + 4 * n] = bmp[55 + 4 * n] = bmp[56 + 4 * n] = static_cast<std::uint8_t>(n);
    for (int r = 0; r < height; ++r)
        std::copy_n(image.begin() + r * width, width, bmp.begin() + 1078 + (height - 1 - r) * width);
    return bmp;
}

// FNV-1a over the bytes: pins an image in both builds.
inline std::uint32_t Fnv1a(const std::uint8_t* bytes, std::size_t n) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

}  // namespace kestrane::oracle
