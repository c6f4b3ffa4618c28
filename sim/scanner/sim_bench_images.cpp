/*
 * Computes the bench's sensor images and description from position alone, so repeated calls give
 * equal bytes. SensorValue decides each pixel of the finger image.
 */
#include "sim_bench_images.h"

#include "capture_commands.h"
#include "image_frame.h"

namespace kestrane::sim {
namespace {

constexpr std::int64_t kFingerHalfWidth = 110;
constexpr std::int64_t kFingerHalfHeight = 165;
constexpr int kFingerCentreX = 128;
constexpr int kFingerCentreY = 170;
// The ring spacing of the loop, in units of the squared distance / 48.
constexpr int kRidgePeriod = 12;
constexpr int kRidgeWidth = 5;
constexpr std::uint8_t kEmptySensorValue = 232;

// The ellipse test is multiplied out to avoid division. Inside it, rings of equal squared distance
// alternate: at the centre ring 0 is a ridge of value 36, while 20 columns to the right ring 400 /
// 48 = 8 is a light gap of value 200. Ridges stay within 30 to 69, gaps within 170 to 229.
std::uint8_t SensorValue(int r, int x) {
    const std::int64_t dx = x - kFingerCentreX;
    const std::int64_t dy = r - kFingerCentreY;
    const bool onFinger =
        dx * dx * kFingerHalfHeight * kFingerHalfHeight + dy * dy * kFingerHalfWidth * kFingerHalfWidth <
        kFingerHalfWidth * kFingerHalfWidth * kFingerHalfHeight * kFingerHalfHeight;
    if (!onFinger) return static_cast<std::uint8_t>(225 + (x + r) % 20);
    const int ring = static_cast<int>((dx * dx + dy * dy * 3 / 4) / 48);
    if (ring % kRidgePeriod < kRidgeWidth) return static_cast<std::uint8_t>(30 + (x * 7 + r * 3) % 40);
    return static_cast<std::uint8_t>(170 + (x * 5 + r * 11) % 60);
}

}  // namespace

std::vector<std::uint8_t> BenchSensorImage() {
    std::vector<std::uint8_t> bytes(image::kFrameBytes);
    // 92160 bytes are 358 rows of 257 and 154 bytes more; walking bytes fills that partial row
    // too.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = SensorValue(static_cast<int>(i / image::kSensorStride),
                               static_cast<int>(i % image::kSensorStride));
    }
    return bytes;
}

std::vector<std::uint8_t> EmptySensorImage() {
    return std::vector<std::uint8_t>(image::kFrameBytes, kEmptySensorValue);
}

std::vector<std::uint8_t> BenchDescription() {
    std::vector<std::uint8_t> bytes(kDeviceDescBytes);
    // The values repeat every 256 bytes, so all four pages are alike.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

}  // namespace kestrane::sim
