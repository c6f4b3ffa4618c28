// Initialise, channel count, image size, close and clear; the binding and the unbound-function checks of
// every button.
#include <functional>
#include <string>
#include <vector>

#include "dialog_texts.h"
#include "steps_fixture.h"

namespace pendrala::testing {
namespace {

using ::testing::ElementsAre;

class RecordingBinder : public LibraryBinder {
public:
    RecordingBinder(Trace& trace, bool capture, bool matcher)
        : m_trace(trace), m_capture(capture), m_matcher(matcher) {}
    bool BindCaptureLibrary() override {
        m_trace.push_back(L"bind Kestrane");
        return m_capture;
    }
    bool BindMatcherLibrary() override {
        m_trace.push_back(L"bind Ordavel");
        return m_matcher;
    }

private:
    Trace& m_trace;
    bool m_capture, m_matcher;
};

int BoundInit() { return 7; }
int BoundGetDesc(char* desc) {
    desc[0] = 'd';
    return 1;
}
int BoundQuality(unsigned char*, unsigned char* score) {
    *score = 200;
    return 1;
}

TEST(Binding, LooksUpEveryExportByNameInTheDialogsOrderAndLeavesAMissingOneEmpty) {
    std::vector<std::string> asked;
    const auto lookup = [&asked](const char* name) -> ExportAddress {
        asked.emplace_back(name);
        const std::string found = name;
        if (found == "LIVESCAN_Init") return reinterpret_cast<ExportAddress>(&BoundInit);
        if (found == "LIVESCAN_GetDesc") return reinterpret_cast<ExportAddress>(&BoundGetDesc);
        if (found == "FP_GetQualityScore") return reinterpret_cast<ExportAddress>(&BoundQuality);
        return nullptr;
    };
    BoundFunctions functions;
    VisitCaptureExports(functions, ExportBinder(lookup));
    EXPECT_THAT(asked, ElementsAre("LIVESCAN_Init", "LIVESCAN_Close", "LIVESCAN_GetChannelCount",
                                   "LIVESCAN_GetMaxImageSize", "LIVESCAN_BeginCapture",
                                   "LIVESCAN_GetFPBmpData", "LIVESCAN_GetFPRawData", "LIVESCAN_EndCapture",
                                   "LIVESCAN_GetErrorInfo", "LIVESCAN_GetDesc"));
    asked.clear();
    VisitMatcherExports(functions, ExportBinder(lookup));
    EXPECT_THAT(asked, ElementsAre("FP_Begin", "FP_FeatureExtract", "FP_FeatureMatch", "FP_GetQualityScore",
                                   "FP_End"));

    EXPECT_EQ(functions.init(), 7);
    char desc[LIVESCAN_DESC_SIZE] = {};
    EXPECT_EQ(functions.getDesc(desc), 1);
    EXPECT_EQ(desc[0], 'd');
    unsigned char score = 0;
    EXPECT_EQ(functions.fpGetQualityScore(nullptr, &score), 1);
    EXPECT_EQ(score, 200);
    EXPECT_FALSE(functions.close);
    EXPECT_FALSE(functions.getErrorInfo);
    EXPECT_FALSE(functions.fpEnd);
}

TEST_F(StepsTest, BindingTellsOfEachMissingLibraryInOrderAndGoesOn) {
    const struct {
        bool capture, matcher;
        Trace expected;
    } cases[] = {
        {true, true, {L"bind Kestrane", L"bind Ordavel"}},
        {false, true, {L"bind Kestrane", L"message:找不到Kestrane.dll", L"bind Ordavel"}},
        {true, false, {L"bind Kestrane", L"bind Ordavel", L"message:找不到Ordavel.dll"}},
        {false,
         false,
         {L"bind Kestrane", L"message:找不到Kestrane.dll", L"bind Ordavel", L"message:找不到Ordavel.dll"}},
    };
    for (const auto& c : cases) {
        trace.clear();
        RecordingBinder binder(trace, c.capture, c.matcher);
        BindLibraries(binder, view);
        EXPECT_EQ(trace, c.expected);
    }
}

// Each button with one of its functions unbound: its message and no call into either library.
TEST_F(StepsTest, EveryButtonRefusesWithItsMessageWhenAFunctionItNeedsIsUnbound) {
    using Member = std::function<void(BoundFunctions&)>;
    const auto capture1 = [](ScannerSteps& s) { s.Capture(1); };
    const struct {
        const char* name;
        Member unbind;
        std::function<void(ScannerSteps&)> press;
        const wchar_t* message;
    } cases[] = {
        {"init/init", [](BoundFunctions& f) { f.init = nullptr; }, &ScannerSteps::Init, kInitUnbound},
        {"init/getCount", [](BoundFunctions& f) { f.getCount = nullptr; }, &ScannerSteps::Init,
         kGetCountUnbound},
        {"count/getCount", [](BoundFunctions& f) { f.getCount = nullptr; }, &ScannerSteps::ChannelCount,
         kGetCountUnbound},
        {"size/getMaxWH", [](BoundFunctions& f) { f.getMaxWH = nullptr; }, &ScannerSteps::ImageSize,
         kGetMaxWHUnbound},
        {"close/close", [](BoundFunctions& f) { f.close = nullptr; }, &ScannerSteps::Close, kCloseUnbound},
        {"capture/begin", [](BoundFunctions& f) { f.beginCapture = nullptr; }, capture1,
         kImageFunctionsUnbound},
        {"capture/bmp", [](BoundFunctions& f) { f.getBmpData = nullptr; }, capture1, kImageFunctionsUnbound},
        {"capture/end", [](BoundFunctions& f) { f.endCapture = nullptr; }, capture1, kImageFunctionsUnbound},
        {"capture/size", [](BoundFunctions& f) { f.getMaxWH = nullptr; }, capture1, kImageFunctionsUnbound},
        {"capture/raw", [](BoundFunctions& f) { f.getRawData = nullptr; }, capture1, kImageFunctionsUnbound},
        {"compare/begin", [](BoundFunctions& f) { f.fpBegin = nullptr; }, &ScannerSteps::Compare,
         kCompareFunctionsUnbound},
        {"compare/extract", [](BoundFunctions& f) { f.fpFeatureExtract = nullptr; }, &ScannerSteps::Compare,
         kCompareFunctionsUnbound},
        {"compare/match", [](BoundFunctions& f) { f.fpFeatureMatch = nullptr; }, &ScannerSteps::Compare,
         kCompareFunctionsUnbound},
        {"compare/end", [](BoundFunctions& f) { f.fpEnd = nullptr; }, &ScannerSteps::Compare,
         kCompareFunctionsUnbound},
    };
    for (const auto& c : cases) {
        Prepare();
        functions = libs.Functions();
        c.unbind(functions);
        c.press(steps);
        EXPECT_THAT(trace, ElementsAre(std::wstring(L"message:") + c.message)) << c.name;
    }
}

TEST_F(StepsTest, InitTimesTheOpenAloneAndKeepsTheDescriptionOnFailure) {
    steps.Init();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_Init", L"line:操作耗时：120ms", L"LIVESCAN_GetDesc",
                                   L"message:初始化成功"));
    EXPECT_EQ(steps.Desc()[0], 59);
    EXPECT_EQ(steps.Desc()[1023], 0x42);

    trace.clear();
    libs.initResult = -4;
    steps.Init();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_Init", L"line:操作耗时：120ms", L"LIVESCAN_GetErrorInfo(-4)",
                                   L"message:text of -4"));
    EXPECT_EQ(steps.Desc()[0], 59);
}

TEST_F(StepsTest, InitWithoutDescriptionFunctionLeavesTheDescriptionZero) {
    steps.Init();
    trace.clear();
    functions.getDesc = nullptr;
    steps.Init();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_Init", L"line:操作耗时：120ms"));
    EXPECT_EQ(steps.Desc()[0], 0);
    steps.ChannelCount();
    steps.ImageSize();
    trace.clear();
    steps.Compare();
    EXPECT_THAT(trace, ElementsAre(L"message:需要初始化指纹仪"));
}

TEST_F(StepsTest, FailedDescriptionReadKeepsWhatTheLibraryWrote) {
    libs.descResult = -101;
    libs.descBytesBeforeFailure = 256;
    steps.Init();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_Init", L"line:操作耗时：120ms", L"LIVESCAN_GetDesc",
                                   L"LIVESCAN_GetErrorInfo(-101)", L"message:text of -101"));
    EXPECT_EQ(steps.Desc()[0], 0x77);
    EXPECT_EQ(steps.Desc()[256], 0);
}

TEST_F(StepsTest, ChannelCountFillsTheListOncePerChannelAndKeepsItOnFailure) {
    libs.countResult = 3;
    steps.ChannelCount();
    steps.ChannelCount();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_GetChannelCount", L"line:操作耗时：3ms", L"list:0,1,2",
                                   L"LIVESCAN_GetChannelCount", L"line:操作耗时：3ms", L"list:0,1,2"));
    EXPECT_EQ(view.selectedChannel, 0);

    trace.clear();
    libs.countResult = -5;
    steps.ChannelCount();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_GetChannelCount", L"line:操作耗时：3ms",
                                   L"LIVESCAN_GetErrorInfo(-5)", L"message:text of -5"));
    EXPECT_EQ(steps.ChannelCountValue(), -5);
    EXPECT_EQ(view.channelEntries.size(), 3u);
}

TEST_F(StepsTest, ImageSizeAllocatesZeroedBuffersOfTheReportedSizeWithoutTiming) {
    steps.ImageSize();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_GetMaxImageSize(0)", L"sizes:256,360"));
    EXPECT_EQ(steps.ImageWidth(), 256);
    EXPECT_EQ(steps.ImageHeight(), 360);
    for (int set : {1, 2}) {
        EXPECT_EQ(steps.BmpBuffer(set).size(), 93238u);
        EXPECT_EQ(steps.RawBuffer(set).size(), 92160u);
        EXPECT_EQ(std::count(steps.BmpBuffer(set).begin(), steps.BmpBuffer(set).end(), 0), 93238);
    }
    // A smaller window still gets the 92160 raw bytes that the library may write.
    libs.width = 100;
    libs.height = 50;
    steps.ImageSize();
    EXPECT_EQ(steps.BmpBuffer(1).size(), 6078u);
    EXPECT_EQ(steps.RawBuffer(2).size(), 92160u);
    EXPECT_EQ(view.widthText, L"100");
    EXPECT_EQ(view.heightText, L"50");
}

TEST_F(StepsTest, ImageSizeRefusalsLeaveSizesAndBuffersAsTheyWere) {
    steps.ImageSize();
    const struct {
        const char* name;
        std::function<void()> arrange;
        Trace expected;
    } cases[] = {
        {"no edits", [&] { view.hasSizeEdits = false; }, {L"message:无法获取edit输入框指针"}},
        {"no channel", [&] { view.selectedChannel = -1; }, {L"message:请选择一个通道"}},
        {"library fails",
         [&] { libs.maxWHResult = -5; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_GetErrorInfo(-5)", L"message:text of -5"}},
        {"width 0",
         [&] { libs.width = 0; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"message:错误，图像宽度不能小于0"}},
        {"height -1",
         [&] { libs.height = -1; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"message:错误，图像高度不能小于0"}},
        {"product overflows",
         [&] { libs.width = libs.height = 65536; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"message:错误，图像尺寸过大"}},
        {"BMP size overflows",
         [&] {
             libs.width = 2147483647 - 1077;
             libs.height = 1;
         },
         {L"LIVESCAN_GetMaxImageSize(0)", L"message:错误，图像尺寸过大"}},
    };
    for (const auto& c : cases) {
        view = FakeView(trace);
        libs.width = 256;
        libs.height = 360;
        libs.maxWHResult = 1;
        trace.clear();
        c.arrange();
        steps.ImageSize();
        EXPECT_EQ(trace, c.expected) << c.name;
        EXPECT_EQ(steps.ImageWidth(), 256) << c.name;
        EXPECT_EQ(steps.ImageHeight(), 360) << c.name;
        EXPECT_EQ(steps.BmpBuffer(1).size(), 93238u) << c.name;
        EXPECT_EQ(steps.RawBuffer(2).size(), 92160u) << c.name;
    }
}

TEST_F(StepsTest, ImageSizeBeforeChannelCountAllocatesNothing) {
    view.selectedChannel = -1;
    steps.ImageSize();
    EXPECT_THAT(trace, ElementsAre(L"message:请选择一个通道"));
    EXPECT_TRUE(steps.BmpBuffer(1).empty());
}

TEST_F(StepsTest, CloseTimesTheCallAndReportsItsResult) {
    steps.Close();
    libs.closeResult = -5;
    steps.Close();
    EXPECT_THAT(trace,
                ElementsAre(L"LIVESCAN_Close", L"line:操作耗时：9ms", L"message:关闭成功", L"LIVESCAN_Close",
                            L"line:操作耗时：9ms", L"LIVESCAN_GetErrorInfo(-5)", L"message:text of -5"));
}

TEST_F(StepsTest, ClearEmptiesTheFieldsAndListButKeepsBuffersAndDescription) {
    Prepare();
    steps.ClearData();
    EXPECT_THAT(trace, ElementsAre(L"sizes:,", L"remove:1", L"redraw"));
    EXPECT_EQ(steps.ImageWidth(), 0);
    EXPECT_EQ(steps.ImageHeight(), 0);
    EXPECT_EQ(steps.ChannelCountValue(), 1);
    EXPECT_EQ(steps.BmpBuffer(1).size(), 93238u);
    EXPECT_EQ(steps.Desc()[0], 59);
}

TEST_F(StepsTest, ClearAfterAFailedChannelCountRemovesNoEntry) {
    libs.countResult = -5;
    steps.ChannelCount();
    trace.clear();
    steps.ClearData();
    steps.ClearData();
    EXPECT_THAT(trace, ElementsAre(L"sizes:,", L"redraw", L"sizes:,", L"redraw"));
}

TEST_F(StepsTest, TimesSurviveTheTickCountWrappingAround) {
    clock.now = 0xFFFFFFF0u;
    libs.costs.init = 32;
    functions.getDesc = nullptr;
    steps.Init();
    EXPECT_EQ(view.resultLine, L"操作耗时：32ms");
}

TEST_F(StepsTest, FailureReportShowsTheCodeItselfWithoutTheErrorTextFunction) {
    functions.getErrorInfo = nullptr;
    libs.initResult = -104;
    steps.Init();
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_Init", L"line:操作耗时：120ms", L"message:-104"));
}

}  // namespace
}  // namespace pendrala::testing
