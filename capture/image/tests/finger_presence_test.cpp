#include "finger_presence.h"

#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace kestrane::image {
namespace {

using testing::Frame;
using testing::MakeFrame;
using testing::Pixel;

constexpr std::uint8_t kDark = 99;         // below 100: counts in the upper half
constexpr std::uint8_t kBlack = 1;         // below 2: counts in the lower half
constexpr int kMiddle = kFrameHeight / 2;  // first row of the lower half, scanned first

void Paint(Frame& f, int row, int firstColumn, int count, std::uint8_t value) {
    for (int k = firstColumn; k < firstColumn + count; ++k) Pixel(f, row, k) = value;
}

// Black at the last column of rows kMiddle .. kMiddle + rows - 1.
void BlackRows(Frame& f, int rows) {
    for (int r = kMiddle; r < kMiddle + rows; ++r) Pixel(f, r, kFrameWidth - 1) = kBlack;
}

struct Case {
    const char* name;
    std::uint8_t background;
    void (*paint)(Frame&);
    bool expected;
};

const Case kCases[] = {
    {"blank", 255, [](Frame&) {}, false},
    {"4 dark in row 179", 255, [](Frame& f) { Paint(f, kMiddle - 1, 0, 4, kDark); }, false},
    {"5 dark in row 179", 255, [](Frame& f) { Paint(f, kMiddle - 1, 0, 5, kDark); }, true},
    {"5 dark in row 0, scanned last", 255, [](Frame& f) { Paint(f, 0, 200, 5, kDark); }, true},
    {"5 dark spread over upper rows", 255,
     [](Frame& f) {
         for (int r : {0, 40, 90, 150, 179}) Pixel(f, r, r % kFrameWidth) = kDark;
     },
     true},
    {"value 100 is not dark", 255, [](Frame& f) { Paint(f, 10, 0, 50, 100); }, false},
    {"dark in the lower half does not count", 255,
     [](Frame& f) {
         for (int r = kMiddle; r < kFrameHeight; ++r) Paint(f, r, 0, kFrameWidth, 50);
     },
     false},
    {"every lower row black counts 180", 255, [](Frame& f) { BlackRows(f, kFrameHeight - kMiddle); }, false},
    {"a whole black row counts once", 255, [](Frame& f) { Paint(f, kMiddle, 0, kFrameWidth, kBlack); },
     false},
    {"value 2 is not black", 255,
     [](Frame& f) {
         for (int r = kMiddle; r < kFrameHeight; ++r) Paint(f, r, 0, kFrameWidth, 2);
     },
     false},
    // 4 dark, then black rows: the 178th black row finds the counter at 181.
    {"4 dark and 177 black rows", 255,
     [](Frame& f) {
         Paint(f, kMiddle - 1, 0, 4, kDark);
         BlackRows(f, 177);
     },
     false},
    {"4 dark and 178 black rows", 255,
     [](Frame& f) {
         Paint(f, kMiddle - 1, 0, 4, kDark);
         BlackRows(f, 178);
     },
     true},
    // A black pixel ends the scan of its row and of the mirrored upper row.
    {"black at column 0 hides dark after it", 255,
     [](Frame& f) {
         Pixel(f, kMiddle, 0) = kBlack;
         Paint(f, kMiddle - 1, 1, 5, kDark);
     },
     false},
    {"dark before the black is still seen", 255,
     [](Frame& f) {
         Pixel(f, kMiddle, 5) = kBlack;
         Paint(f, kMiddle - 1, 0, 5, kDark);
     },
     true},
    // At one column the upper test comes first, so the dark pixel above the
    // black one still counts: 2 at row 180, and 3 more dark make 5.
    {"dark above black in one column counts", 255,
     [](Frame& f) {
         Pixel(f, kMiddle, 0) = kBlack;
         Pixel(f, kMiddle - 1, 0) = kDark;
         for (int r : {0, 1, 2}) Pixel(f, r, 9) = kDark;
     },
     true},
    {"all 0x00", 0x00, [](Frame&) {}, true},
    {"all 0xFB", 0xFB, [](Frame&) {}, false},
};

TEST(IsFingerPresent, Cases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto frame = MakeFrame(c.background);
        c.paint(*frame);
        EXPECT_EQ(IsFingerPresent(*frame), c.expected);
    }
}

}  // namespace
}  // namespace kestrane::image
