#include "capture_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <functional>
#include <string>

#include "Kestrane.h"
#include "sim_fixture.h"
#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

using ::testing::ElementsAreArray;

// One call of a sequence and the result it must give.
struct Step {
    std::string call;
    std::function<int(CaptureLibrary&)> run;
    int expected;
};

Step Init(int expected = LIVESCAN_OK) {
    return {"Init", [](CaptureLibrary& l) { return l.Init(); }, expected};
}
Step Close(int expected) {
    return {"Close", [](CaptureLibrary& l) { return l.Close(); }, expected};
}
Step Version(int expected = LIVESCAN_VERSION) {
    return {"GetVersion", [](CaptureLibrary& l) { return l.GetVersion(); }, expected};
}
Step Begin(int expected, int channel = 0) {
    return {"BeginCapture(" + std::to_string(channel) + ")",
            [channel](CaptureLibrary& l) { return l.BeginCapture(channel); }, expected};
}
Step End(int expected, int channel = 0) {
    return {"EndCapture(" + std::to_string(channel) + ")",
            [channel](CaptureLibrary& l) { return l.EndCapture(channel); }, expected};
}
Step Bright(int value, int expected, int channel = 0) {
    return {"SetBright(" + std::to_string(channel) + ", " + std::to_string(value) + ")",
            [=](CaptureLibrary& l) { return l.SetBright(channel, value); }, expected};
}
Step Contrast(int value, int expected, int channel = 0) {
    return {"SetContrast(" + std::to_string(channel) + ", " + std::to_string(value) + ")",
            [=](CaptureLibrary& l) { return l.SetContrast(channel, value); }, expected};
}
// Reads brightness and contrast and gives 1 only when both hold the values.
Step Levels(int bright, int contrast, int channel = 0) {
    return {"levels " + std::to_string(bright) + "/" + std::to_string(contrast),
            [=](CaptureLibrary& l) {
                int b = -1, c = -1;
                if (l.GetBright(channel, &b) != LIVESCAN_OK || l.GetContrast(channel, &c) != LIVESCAN_OK)
                    return 0;
                return b == bright && c == contrast ? 1 : 0;
            },
            1};
}
Step Window(int x, int y, int w, int h, int expected, int channel = 0) {
    return {"SetCaptWindow(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) +
                ", " + std::to_string(h) + ")",
            [=](CaptureLibrary& l) { return l.SetCaptWindow(channel, x, y, w, h); }, expected};
}
// Reads the window and gives 1 only when it holds the four values.
Step WindowIs(int x, int y, int w, int h, int channel = 0) {
    return {"window is " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                std::to_string(h),
            [=](CaptureLibrary& l) {
                int ox = -1, oy = -1, ow = -1, oh = -1;
                if (l.GetCaptWindow(channel, &ox, &oy, &ow, &oh) != LIVESCAN_OK) return 0;
                return ox == x && oy == y && ow == w && oh == h ? 1 : 0;
            },
            1};
}
Step Call(std::string name, std::function<int(CaptureLibrary&)> run, int expected) {
    return {std::move(name), std::move(run), expected};
}

// Stands for the settings dialog: counts its runs and checks a value there.
class CheckingDialog : public SettingsDialog {
public:
    void Run(const CaptureLibrary& library) override {
        ++runs;
        check = library.CheckGammaValue(0, 7);
    }
    int runs = 0;
    int check = 0;
};

// Setup gives its result only when the dialog ran exactly when the library
// is open, once, and found 7 valid there.
Step Setup(int expected) {
    return {"Setup",
            [=](CaptureLibrary& l) {
                CheckingDialog dialog;
                const int result = l.Setup(dialog);
                const int expectedRuns = expected == LIVESCAN_OK ? 1 : 0;
                if (dialog.runs != expectedRuns || (dialog.runs == 1 && dialog.check != LIVESCAN_OK))
                    return 0;
                return result;
            },
            expected};
}
Step Gamma(int value, int expected) {
    return {"CheckGammaValue(0, " + std::to_string(value) + ")",
            [=](CaptureLibrary& l) { return l.CheckGammaValue(0, value); }, expected};
}

// A world to run in, the calls, and what the machine saw afterwards.
struct SequenceCase {
    const char* name;
    std::function<void(sim::SimScannerWorld&, sim::SimBench&)> arrange;
    std::vector<Step> steps;
    int handlesOpen;   // after the last step
    int identifyCdbs;  // identity probes sent over the whole sequence
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

void Bench(sim::SimScannerWorld&, sim::SimBench&) {}
void NoScanner(sim::SimScannerWorld&, sim::SimBench& b) { b.scanner->SetIdentity({0x00, 0x00}); }

// Every export that needs an open library; none may touch the scanner.
std::vector<Step> ClosedLibrarySteps() {
    int value = 0;
    unsigned char image[16] = {};
    return {
        Begin(LIVESCAN_ERR_NOT_INIT),
        End(LIVESCAN_ERR_NOT_INIT),
        Bright(10, LIVESCAN_ERR_NOT_INIT),
        Contrast(10, LIVESCAN_ERR_NOT_INIT),
        Call(
            "GetBright", [](CaptureLibrary& l) { return l.GetBright(0, nullptr); }, LIVESCAN_ERR_NOT_INIT),
        Call(
            "GetContrast", [=](CaptureLibrary& l) mutable { return l.GetContrast(0, &value); },
            LIVESCAN_ERR_NOT_INIT),
        Window(0, 0, 256, 360, LIVESCAN_ERR_NOT_INIT),
        Call(
            "GetCaptWindow",
            [](CaptureLibrary& l) { return l.GetCaptWindow(0, nullptr, nullptr, nullptr, nullptr); },
            LIVESCAN_ERR_NOT_INIT),
        Call(
            "GetMaxImageSize", [](CaptureLibrary& l) { return l.GetMaxImageSize(0, nullptr, nullptr); },
            LIVESCAN_ERR_NOT_INIT),
        Call(
            "GetChannelCount", [](CaptureLibrary& l) { return l.GetChannelCount(); }, LIVESCAN_ERR_NOT_INIT),
        Call(
            "IsSupportSetup", [](CaptureLibrary& l) { return l.IsSupportSetup(); }, LIVESCAN_ERR_NOT_INIT),
        Call(
            "SetBufferEmpty", [](CaptureLibrary& l) { return l.SetBufferEmpty(nullptr, -1); },
            LIVESCAN_ERR_NOT_INIT),
        Setup(LIVESCAN_ERR_NOT_INIT),
        Gamma(7, LIVESCAN_ERR_NOT_INIT),
        Gamma(256, LIVESCAN_ERR_PARAM),
        Call(
            "GetFPRawData", [=](CaptureLibrary& l) mutable { return l.GetFPRawData(0, image); },
            LIVESCAN_ERR_NOT_INIT),
        Call(
            "GetFPBmpData", [=](CaptureLibrary& l) mutable { return l.GetFPBmpData(0, image); },
            LIVESCAN_ERR_NOT_INIT),
        Close(LIVESCAN_ERR_NOT_INIT),
    };
}

// The bench probes the foreign stick on D: and then finds the scanner on E:.
constexpr int kProbesPerOpen = 2;

const SequenceCase kSequences[] = {
    {"ClosedLibrary", Bench, ClosedLibrarySteps(), 0, 0},
    {"InitAndClose",
     Bench,
     {Init(),
      Call(
          "GetChannelCount", [](CaptureLibrary& l) { return l.GetChannelCount(); }, 1),
      Call(
          "IsSupportSetup", [](CaptureLibrary& l) { return l.IsSupportSetup(); }, LIVESCAN_OK),
      Version(), Close(LIVESCAN_OK), Close(LIVESCAN_ERR_NOT_INIT)},
     0,
     kProbesPerOpen},
    {"InitLeavesTheLinkOpen", Bench, {Init(), Version()}, 1, kProbesPerOpen},
    {"InitTwiceClosesTheFirstLink", Bench, {Init(), Init()}, 1, 2 * kProbesPerOpen},
    {"VersionOnAClosedLibraryOpensForTheCall", Bench, {Version(), Version()}, 0, 2 * kProbesPerOpen},
    {"VersionAfterInitAndCloseTouchesNothing",
     Bench,
     {Init(), Close(LIVESCAN_OK), Version(),
      Call(
          "GetChannelCount", [](CaptureLibrary& l) { return l.GetChannelCount(); }, LIVESCAN_ERR_NOT_INIT)},
     0,
     kProbesPerOpen},
    {"CloseOfAClosedLibraryForgetsInit",
     Bench,
     {Init(), Close(LIVESCAN_OK), Close(LIVESCAN_ERR_NOT_INIT), Version()},
     0,
     2 * kProbesPerOpen},
    {"NoScanner",
     NoScanner,
     {Init(LIVESCAN_ERR_NO_DEVICE), Version(LIVESCAN_ERR_NO_DEVICE), Begin(LIVESCAN_ERR_NOT_INIT),
      Close(LIVESCAN_ERR_NOT_INIT)},
     0,
     2 * 4},  // D:, E: and both disk interfaces, twice
    {"CaptureCycle",
     Bench,
     {Begin(LIVESCAN_ERR_NOT_INIT), Init(), End(LIVESCAN_ERR_NOT_BEGUN), Begin(LIVESCAN_OK),
      Begin(LIVESCAN_ERR_NOT_ENDED), End(LIVESCAN_OK), End(LIVESCAN_ERR_NOT_BEGUN),
      Begin(LIVESCAN_OK, INT_MIN), End(LIVESCAN_OK, INT_MAX)},
     1,
     kProbesPerOpen},
    {"CloseEndsTheCapture",
     Bench,
     {Init(), Begin(LIVESCAN_OK), Close(LIVESCAN_OK), End(LIVESCAN_ERR_NOT_INIT), Init(), Begin(LIVESCAN_OK)},
     1,
     2 * kProbesPerOpen},
    {"BrightnessAndContrastRange",
     Bench,
     {Init(), Levels(127, 127), Bright(256, LIVESCAN_ERR_PARAM), Bright(-1, LIVESCAN_ERR_PARAM),
      Bright(INT_MIN, LIVESCAN_ERR_PARAM), Bright(INT_MAX, LIVESCAN_ERR_PARAM),
      Contrast(256, LIVESCAN_ERR_PARAM), Contrast(-1, LIVESCAN_ERR_PARAM),
      Contrast(INT_MIN, LIVESCAN_ERR_PARAM), Contrast(INT_MAX, LIVESCAN_ERR_PARAM), Levels(127, 127),
      Bright(0, LIVESCAN_OK), Contrast(255, LIVESCAN_OK), Levels(0, 255)},
     1,
     kProbesPerOpen},
    {"EveryChannelIsTheOneChannel",
     Bench,
     {Init(), Bright(10, LIVESCAN_OK, INT_MIN), Contrast(20, LIVESCAN_OK, -1), Levels(10, 20, INT_MAX),
      Levels(10, 20, 1), Window(1, 2, 3, 4, LIVESCAN_OK, INT_MAX), WindowIs(1, 2, 3, 4, INT_MIN),
      WindowIs(1, 2, 3, 4, 0)},
     1,
     kProbesPerOpen},
    {"WindowInsideTheFrame",
     Bench,
     {Init(), WindowIs(0, 0, 256, 360), Window(10, 0, 247, 360, LIVESCAN_ERR_PARAM),
      Window(0, 1, 256, 360, LIVESCAN_ERR_PARAM), Window(0, 0, 256, 360, LIVESCAN_OK),
      Window(10, 20, 100, 50, LIVESCAN_OK), Window(0, 0, 0, 0, LIVESCAN_OK),
      Window(255, 359, 1, 1, LIVESCAN_OK), WindowIs(255, 359, 1, 1)},
     1,
     kProbesPerOpen},
    {"HostileWindows",
     Bench,
     {Init(), Window(10, 20, 100, 50, LIVESCAN_OK), Window(-1, 0, 10, 10, LIVESCAN_ERR_PARAM),
      Window(0, -1, 10, 10, LIVESCAN_ERR_PARAM), Window(0, 0, -1, 10, LIVESCAN_ERR_PARAM),
      Window(0, 0, 10, -1, LIVESCAN_ERR_PARAM), Window(INT_MAX, 0, INT_MAX, 10, LIVESCAN_ERR_PARAM),
      Window(0, INT_MAX, 10, INT_MAX, LIVESCAN_ERR_PARAM), Window(INT_MAX, 0, 2, 10, LIVESCAN_ERR_PARAM),
      Window(200, 0, INT_MIN, 10, LIVESCAN_ERR_PARAM), Window(INT_MIN, 0, INT_MAX, 10, LIVESCAN_ERR_PARAM),
      Window(1, 0, INT_MAX, 10, LIVESCAN_ERR_PARAM), WindowIs(10, 20, 100, 50)},
     1,
     kProbesPerOpen},
    {"InitRestoresTheDefaultsButTheOrigin",
     Bench,
     {Init(), Bright(10, LIVESCAN_OK), Contrast(20, LIVESCAN_OK), Window(5, 6, 100, 100, LIVESCAN_OK),
      Begin(LIVESCAN_OK), Init(), Levels(127, 127), WindowIs(5, 6, 256, 360), Begin(LIVESCAN_OK)},
     1,
     2 * kProbesPerOpen},
    {"NullOutputs",
     Bench,
     {Init(),
      Call(
          "GetBright(null)", [](CaptureLibrary& l) { return l.GetBright(0, nullptr); }, LIVESCAN_ERR_PARAM),
      Call(
          "GetContrast(null)", [](CaptureLibrary& l) { return l.GetContrast(0, nullptr); },
          LIVESCAN_ERR_PARAM),
      Call(
          "GetMaxImageSize(null height)",
          [](CaptureLibrary& l) {
              int width = -7;
              const int result = l.GetMaxImageSize(0, &width, nullptr);
              return width == -7 ? result : 0;
          },
          LIVESCAN_ERR_PARAM),
      Call(
          "GetCaptWindow(null height)",
          [](CaptureLibrary& l) {
              int x = -7, y = -7, w = -7;
              const int result = l.GetCaptWindow(0, &x, &y, &w, nullptr);
              return x == -7 && y == -7 && w == -7 ? result : 0;
          },
          LIVESCAN_ERR_PARAM),
      Call(
          "SetBufferEmpty(null)", [](CaptureLibrary& l) { return l.SetBufferEmpty(nullptr, INT_MIN); },
          LIVESCAN_OK)},
     1,
     kProbesPerOpen},
    {"MaxImageSizeIsTheFrame",
     Bench,
     {Init(), Window(10, 20, 100, 50, LIVESCAN_OK),
      Call(
          "GetMaxImageSize",
          [](CaptureLibrary& l) {
              int width = 0, height = 0;
              const int result = l.GetMaxImageSize(INT_MIN, &width, &height);
              return width == 256 && height == 360 ? result : 0;
          },
          LIVESCAN_OK)},
     1,
     kProbesPerOpen},
    {"SetupRunsTheDialogAndKeepsEverything",
     Bench,
     {Init(), Bright(42, LIVESCAN_OK), Contrast(200, LIVESCAN_OK), Window(10, 20, 100, 50, LIVESCAN_OK),
      Setup(LIVESCAN_OK), Levels(42, 200), WindowIs(10, 20, 100, 50), Gamma(0, LIVESCAN_OK),
      Gamma(255, LIVESCAN_OK), Gamma(256, LIVESCAN_ERR_PARAM), Gamma(INT_MAX, LIVESCAN_ERR_PARAM),
      Gamma(INT_MIN, LIVESCAN_OK), Close(LIVESCAN_OK), Gamma(255, LIVESCAN_ERR_NOT_INIT)},
     0,
     kProbesPerOpen},
};

class CaptureSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(CaptureSequenceTest, GivesTheResultsAndLeavesTheHandles) {
    const SequenceCase& c = GetParam();
    sim::SimScannerWorld world;
    sim::SimBench bench = sim::BuildBench(world);
    c.arrange(world, bench);
    {
        CaptureLibrary library(world);
        for (const Step& step : c.steps) {
            EXPECT_EQ(step.run(library), step.expected) << step.call;
        }
        EXPECT_EQ(world.OpenHandleCount(), c.handlesOpen);
        std::vector<std::uint8_t> expectedOpcodes(c.identifyCdbs, CdbIdentify);
        EXPECT_THAT(testing::Opcodes(world), ElementsAreArray(expectedOpcodes));
    }
    testing::ExpectNothingLeftOpen(world);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CaptureSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureLibraryState, FollowsInitBeginEndAndClose) {
    sim::SimScannerWorld world;
    sim::BuildBench(world);
    CaptureLibrary library(world);
    EXPECT_EQ(library.State(), CaptureState::Closed);
    ASSERT_EQ(library.Init(), LIVESCAN_OK);
    EXPECT_EQ(library.State(), CaptureState::Ready);
    EXPECT_TRUE(library.state().g_openedByInit);
    ASSERT_EQ(library.BeginCapture(0), LIVESCAN_OK);
    EXPECT_EQ(library.State(), CaptureState::Capturing);
    EXPECT_FALSE(library.state().g_readyToBegin);
    ASSERT_EQ(library.EndCapture(0), LIVESCAN_OK);
    EXPECT_EQ(library.State(), CaptureState::Ready);
    EXPECT_TRUE(library.state().g_readyToBegin);
    ASSERT_EQ(library.Close(), LIVESCAN_OK);
    EXPECT_EQ(library.State(), CaptureState::Closed);
    EXPECT_TRUE(library.state().g_openedByInit) << "Init's mark survives Close";
    EXPECT_FALSE(library.state().g_busy);
}

TEST(CaptureLibraryState, FailedInitAfterInitLeavesTheLibraryClosed) {
    sim::SimScannerWorld world;
    const sim::SimBench bench = sim::BuildBench(world);
    {
        CaptureLibrary library(world);
        ASSERT_EQ(library.Init(), LIVESCAN_OK);
        bench.scanner->SetIdentity({0x00, 0x00});
        EXPECT_EQ(library.Init(), LIVESCAN_ERR_NO_DEVICE);
        EXPECT_EQ(world.OpenHandleCount(), 0) << "the first link is closed";
        EXPECT_EQ(library.State(), CaptureState::Closed);
        EXPECT_FALSE(library.state().g_openedByInit);
        EXPECT_EQ(library.GetChannelCount(), LIVESCAN_ERR_NOT_INIT);
    }
    testing::ExpectNothingLeftOpen(world);
}

TEST(CaptureLibraryState, BufferEmptyDecidesTheModeUntilInit) {
    sim::SimScannerWorld world;
    sim::BuildBench(world);
    CaptureLibrary library(world);
    ASSERT_EQ(library.Init(), LIVESCAN_OK);
    ASSERT_EQ(library.SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    EXPECT_TRUE(library.state().g_emptyMode);
    EXPECT_TRUE(library.state().g_emptyRequested);
    ASSERT_EQ(library.Init(), LIVESCAN_OK);
    EXPECT_FALSE(library.state().g_emptyMode);
    EXPECT_TRUE(library.state().g_emptyRequested) << "the pending request stays";
}

}  // namespace
}  // namespace kestrane
