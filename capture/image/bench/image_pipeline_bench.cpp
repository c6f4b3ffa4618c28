// Times one capture's image work (geometry correction, finger test, BMP image
// through the tone map straight from the frame) against a memcpy of the frame,
// interleaved in the same rounds, on each instruction-set path this CPU runs,
// at the default contrast and at another. Prints min / median / max of both
// and the ratio of the medians. The capture library keeps its tone table
// while brightness and contrast stay, so the table's build is timed apart.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "finger_presence.h"
#include "geometry.h"
#include "grey_bmp.h"
#include "image_frame.h"
#include "simd_path.h"
#include "tone.h"
#include "window_copy.h"

using namespace kestrane::image;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 300;
// One memcpy lasts about as long as the clock's resolution under Wine: each
// sample is the mean of a few.
constexpr int kCopiesPerSample = 8;
constexpr int kOtherContrast = 200;

// Keeps the results observable so no timed work is optimised away.
volatile unsigned g_sink;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Noise over every byte value: a finger by the finger test (dark pixels in the
// upper half), so the test ends early as it does with a finger on the sensor.
std::vector<std::uint8_t> SensorBytes() {
    std::vector<std::uint8_t> bytes(kFrameBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    return bytes;
}

struct Spread {
    double min, median, max;
};

Spread SpreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2], samples.back()};
}

struct Samples {
    std::vector<double> geometry, finger, table, bmp, pipeline, copy;
};

class Bench {
public:
    Bench() : sensor_(SensorBytes()), frame_(kFrameBytes), bmp_(GreyBmpBytes(kFrameWidth, kFrameHeight)) {
        for (auto& c : copies_) c.resize(kFrameBytes);
    }

    // One round: a memcpy sample, then one frame through the pipeline, then
    // a tone table built anew (not part of the pipeline's time).
    void Round(int contrast, const ToneTable& tone, Samples& s) {
        const auto c0 = Clock::now();
        // Copies alternate between two targets so none can be skipped.
        for (int i = 0; i < kCopiesPerSample; ++i)
            std::memcpy(copies_[i % 2].data(), i % 2 ? copies_[0].data() : sensor_.data(), kFrameBytes);
        const auto c1 = Clock::now();
        s.copy.push_back(Microseconds(c1 - c0) / kCopiesPerSample);

        const std::span<std::uint8_t, kFrameBytes> buffer(frame_.data(), kFrameBytes);
        std::memcpy(frame_.data(), sensor_.data(), kFrameBytes);  // a fresh read from the scanner
        const auto t0 = Clock::now();
        CorrectGeometry(buffer);
        CopyRowTwoOverTopRows(buffer);
        const auto t1 = Clock::now();
        if (!IsFingerPresent(buffer)) std::fill(frame_.begin(), frame_.end(), std::uint8_t{0xFB});
        const auto t2 = Clock::now();
        const int built = BuildToneMappedBmp(bmp_, buffer, {0, 0, kFrameWidth, kFrameHeight}, tone);
        const auto t3 = Clock::now();
        if (built != 1) std::abort();
        const ToneTable anew(kDefaultBrightness, contrast);
        const auto t4 = Clock::now();
        s.geometry.push_back(Microseconds(t1 - t0));
        s.finger.push_back(Microseconds(t2 - t1));
        s.bmp.push_back(Microseconds(t3 - t2));
        s.pipeline.push_back(Microseconds(t3 - t0));
        s.table.push_back(Microseconds(t4 - t3));
        g_sink = g_sink + anew[200];
        g_sink = g_sink + copies_[1][s.copy.size() % kFrameBytes] + bmp_[1078 + s.copy.size() % 1000];
    }

private:
    const std::vector<std::uint8_t> sensor_;
    std::vector<std::uint8_t> frame_;
    std::vector<std::uint8_t> bmp_;
    std::vector<std::uint8_t> copies_[2];
};

struct Setting {
    SimdPath path;
    int contrast;
    ToneTable tone;
    Samples samples;
};

}  // namespace

int main() {
    Bench bench;
    std::vector<Setting> settings;
    for (SimdPath path : kSimdPaths) {
        if (!CpuRuns(path)) {
            std::printf("%s: not run by this CPU\n", SimdPathName(path));
            continue;
        }
        for (int contrast : {kDefaultContrast, kOtherContrast})
            settings.push_back({path, contrast, ToneTable(kDefaultBrightness, contrast), {}});
    }
    // Every setting takes its turn in every round, so all see the same load
    // of a shared machine.
    for (int round = 0; round < kRounds; ++round) {
        for (Setting& setting : settings) {
            if (!UseSimdPath(setting.path)) return 1;
            bench.Round(setting.contrast, setting.tone, setting.samples);
        }
    }

    std::printf(
        "image pipeline (BMP of the full window) against a memcpy of %zu bytes, %d interleaved rounds\n"
        "ratio: of the medians, and min / median / max of each round's pipeline over its own memcpy\n",
        kFrameBytes, kRounds);
    std::printf("%-6s %-8s | %-24s | %-19s | %-6s %-17s | medians us: geometry finger bmp; table apart\n",
                "path", "contrast", "pipeline us min/med/max", "memcpy us min/med/max", "ratio", "rounds");
    for (const Setting& setting : settings) {
        const Samples& s = setting.samples;
        const Spread p = SpreadOf(s.pipeline);
        const Spread c = SpreadOf(s.copy);
        std::vector<double> ratios;
        for (std::size_t r = 0; r < s.pipeline.size(); ++r) ratios.push_back(s.pipeline[r] / s.copy[r]);
        const Spread q = SpreadOf(ratios);
        std::printf(
            "%-6s %-8d | %6.1f %6.1f %8.1f | %5.2f %5.2f %6.2f | %5.1fx %4.1f %4.1f %6.1f | %.1f %.1f %.1f "
            "%.1f\n",
            SimdPathName(setting.path), setting.contrast, p.min, p.median, p.max, c.min, c.median, c.max,
            p.median / c.median, q.min, q.median, q.max, SpreadOf(s.geometry).median,
            SpreadOf(s.finger).median, SpreadOf(s.bmp).median, SpreadOf(s.table).median);
    }
    std::printf("goal: at most 10x on the widest path, at most 20x on SSE2\n");
    return 0;
}
