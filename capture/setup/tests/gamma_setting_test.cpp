// The answers of the settings dialog to the GAMMA values a user confirms,
// over a library on the simulated bench, open and closed.
#include "gamma_setting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "Kestrane.h"
#include "sim_fixture.h"
#include "usb_disk_protocol.h"

namespace kestrane::setup {
namespace {

using ::testing::Each;

TEST(GammaSetting, AnswersEveryValueAndTouchesNoScanner) {
    const struct {
        bool open;
        int gamma;
        std::u16string message;
        bool closes;
    } cases[] = {
        {true, 7, kGammaSetText, true},
        {true, 0, kGammaSetText, true},
        {true, 15, kGammaSetText, true},
        {true, 16, kGammaOutOfRangeText, false},
        {true, -1, kGammaOutOfRangeText, false},
        {true, INT_MIN, kGammaOutOfRangeText, false},
        {true, INT_MAX, kGammaOutOfRangeText, false},
        // Closed under the dialog by another caller: the library's text for it.
        {false, 7, u"\n设备未初始化", true},
        {false, 16, kGammaOutOfRangeText, false},
    };
    for (const auto& c : cases) {
        sim::SimScannerWorld world;
        sim::SimBench bench = sim::BuildBench(world);
        {
            CaptureLibrary library(world);
            ASSERT_EQ(library.Init(), LIVESCAN_OK);
            if (!c.open) {
                ASSERT_EQ(library.Close(), LIVESCAN_OK);
            }
            const std::size_t requestsBefore = world.Requests().size();
            const GammaAnswer answer = AnswerGamma(library, c.gamma);
            EXPECT_EQ(answer.message, c.message) << c.gamma;
            EXPECT_EQ(answer.closesDialog, c.closes) << c.gamma;
            EXPECT_EQ(world.Requests().size(), requestsBefore) << c.gamma << ": nothing sent";
            EXPECT_THAT(testing::Opcodes(world), Each(CdbIdentify));
        }
        testing::ExpectNothingLeftOpen(world);
    }
}

}  // namespace
}  // namespace kestrane::setup
