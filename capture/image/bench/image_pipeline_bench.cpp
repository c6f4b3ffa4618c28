// Times one capture's image work (geometry correction, finger test, window
// copy through the tone map, BMP image) against one memcpy of the frame, in
// the same run, and prints the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "finger_presence.h"
#include "geometry.h"
#include "grey_bmp.h"
#include "image_frame.h"
#include "tone.h"
#include "window_copy.h"

using namespace kestrane::image;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 200;
constexpr int kCopiesPerRound = 100;

// Keeps the results observable so no timed work is optimised away.
volatile unsigned g_sink;

double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

std::vector<std::uint8_t> SensorBytes() {
    std::vector<std::uint8_t> bytes(kFrameBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    return bytes;
}

}  // namespace

int main() {
    const std::vector<std::uint8_t> sensor = SensorBytes();
    std::vector<std::uint8_t> frame(kFrameBytes);
    std::vector<std::uint8_t> image(kFrameBytes);
    std::vector<std::uint8_t> bmp(GreyBmpBytes(kFrameWidth, kFrameHeight));
    const std::span<std::uint8_t, kFrameBytes> buffer(frame.data(), kFrameBytes);
    const FrameWindow window{0, 0, kFrameWidth, kFrameHeight};

    double pipeline = 1e300;
    unsigned checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::memcpy(frame.data(), sensor.data(), kFrameBytes);  // a fresh read from the scanner
        const auto start = Clock::now();
        CorrectGeometry(buffer);
        CopyRowTwoOverTopRows(buffer);
        if (!IsFingerPresent(buffer)) std::fill(frame.begin(), frame.end(), std::uint8_t{0xFB});
        CopyToneMappedWindow(buffer, window, ToneTable(kDefaultBrightness, kDefaultContrast), image);
        BuildGreyBmp(bmp, image, window.width, window.height);
        pipeline = std::min(pipeline, Nanoseconds(Clock::now() - start));
        checksum += bmp[1078 + round % 1000];
    }

    // Copies alternate between two targets so none can be skipped.
    std::vector<std::uint8_t> copies[2] = {std::vector<std::uint8_t>(kFrameBytes),
                                           std::vector<std::uint8_t>(kFrameBytes)};
    double copy = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kCopiesPerRound; ++i) {
            std::memcpy(copies[i % 2].data(), i % 2 ? copies[0].data() : sensor.data(), kFrameBytes);
        }
        copy = std::min(copy, Nanoseconds(Clock::now() - start) / kCopiesPerRound);
        checksum += copies[round % 2][round];
    }

    std::printf(
        "image pipeline: %.1f us per frame; memcpy of %zu bytes: %.1f us; ratio %.1f (goal: at most 10)\n",
        pipeline / 1000, kFrameBytes, copy / 1000, pipeline / copy);
    g_sink = checksum;
    return 0;
}
