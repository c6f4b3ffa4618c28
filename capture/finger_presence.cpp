/*
 * Scans row pairs outward from the frame's middle (179 and 180 first, 0 and 359 last), with one
 * counter shared by dark pixels above and near-black pixels below.
 */
#include "finger_presence.h"

namespace kestrane::image {
namespace {

constexpr std::uint8_t kDarkBelow = 100;
constexpr std::uint8_t kBlackBelow = 2;
constexpr int kDarkLimit = kFrameHeight / 100;  // 3
constexpr int kBlackLimit = kFrameHeight / 2;   // 180

}  // namespace

bool IsFingerPresent(std::span<const std::uint8_t, kFrameBytes> frame) {
    int count = 0;
    for (int j = kFrameHeight / 2; j < kFrameHeight; ++j) {
        const std::uint8_t* const upperRow = frame.data() + (kFrameHeight - 1 - j) * kFrameWidth;
        const std::uint8_t* const lowerRow = frame.data() + j * kFrameWidth;
        for (int k = 0; k < kFrameWidth; ++k) {
            if (upperRow[k] < kDarkBelow) {
                // Tested before counting, so with a limit of 3 a dark pixel needs four earlier
                // hits to return true.
                if (count > kDarkLimit) return true;
                ++count;
            }
            if (lowerRow[k] < kBlackBelow) {
                if (count > kBlackLimit) return true;
                ++count;
                // Ends both rows of the pair, so each pair adds at most one near-black hit.
                break;
            }
        }
    }
    return false;
}

}  // namespace kestrane::image
