// The two captures and the compare: every failure point, what is called, the messages, the result line,
// the file and the picture.
#include <functional>

#include "dialog_texts.h"
#include "steps_fixture.h"

namespace pendrala::testing {
namespace {

using ::testing::ElementsAre;

// The result line is set before the capture is ended, and the picture is shown only after the
// save. The saved size is 92160 image bytes plus a 1078-byte BMP header, 93238.
const Trace kFullCapture1 = {L"LIVESCAN_GetMaxImageSize(0)",
                             L"LIVESCAN_BeginCapture(0)",
                             L"LIVESCAN_GetFPBmpData(0)",
                             L"LIVESCAN_GetFPRawData(0)",
                             L"FP_GetQualityScore",
                             L"line:操作耗时：42ms，图像质量：73",
                             L"LIVESCAN_EndCapture(0)",
                             L"save:1:93238",
                             L"show:1"};

TEST_F(StepsTest, CaptureTimesBeginAndImageReadScoresSavesAndShows) {
    Prepare();
    steps.Capture(1);
    EXPECT_EQ(trace, kFullCapture1);
    EXPECT_TRUE(libs.bmpBufferWasZero);
    ASSERT_EQ(view.savedFiles.size(), 1u);
    EXPECT_EQ(view.savedFiles[0], libs.lastBmpWritten);
    EXPECT_THAT(libs.rawPointersScored, ElementsAre(steps.RawBuffer(1).data()));
}

// The fake fills each image with its own byte, 0x10 and then 0x11. Byte 5 lies past the BM mark,
// so it shows which image a buffer holds: a second capture written into the first one's buffer
// would leave 0x11 there.
TEST_F(StepsTest, SecondCaptureUsesItsOwnBuffersFileAndFrame) {
    Prepare();
    steps.Capture(1);
    steps.Capture(2);
    ASSERT_EQ(view.savedFiles.size(), 2u);
    EXPECT_NE(view.savedFiles[0], view.savedFiles[1]);
    EXPECT_EQ(trace.back(), L"show:2");
    EXPECT_EQ(trace[trace.size() - 2], L"save:2:93238");
    EXPECT_THAT(libs.rawPointersScored, ElementsAre(steps.RawBuffer(1).data(), steps.RawBuffer(2).data()));
    EXPECT_EQ(steps.BmpBuffer(1)[5], 0x10);
    EXPECT_EQ(steps.BmpBuffer(2)[5], 0x11);
}

// The second read fails before the fake writes anything, so byte 5 is 0 only if the steps cleared
// the 0x10 left by the first capture. The zero flag is set anew at each read.
TEST_F(StepsTest, CaptureZeroesTheBmpBufferBeforeEveryImageRead) {
    Prepare();
    steps.Capture(1);
    libs.bmpResult = 0;
    steps.Capture(1);
    EXPECT_TRUE(libs.bmpBufferWasZero);
    EXPECT_EQ(steps.BmpBuffer(1)[5], 0);
}

// Each row gives the whole trace, so an extra call fails the test as surely as a missing one.
// Sizes that no longer fit the buffers stop the capture without a message; 65536 by 65536 is 2 to
// the power 32, which would wrap to 0 in 32 bits and pass a plain comparison. A failed raw read or
// score is reported but does not stop the capture, while a failed save keeps the picture from
// being shown.
TEST_F(StepsTest, CaptureFailurePoints) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        Trace expected;
        std::wstring line;  // the result line afterwards
    } cases[] = {
        {"no channel selected", [&] { view.selectedChannel = -1; }, {L"message:请选择一个通道"}, L""},
        {"size fails",
         [&] { libs.maxWHResult = -5; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_GetErrorInfo(-5)", L"message:text of -5"},
         L""},
        {"width 0",
         [&] { libs.width = 0; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"message:错误，图像宽度不能小于0"},
         L""},
        {"height negative",
         [&] { libs.height = -360; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"message:错误，图像高度不能小于0"},
         L""},
        {"size grew past the buffers", [&] { libs.height = 361; }, {L"LIVESCAN_GetMaxImageSize(0)"}, L""},
        {"size overflows", [&] { libs.width = libs.height = 65536; }, {L"LIVESCAN_GetMaxImageSize(0)"}, L""},
        {"begin refused",
         [&] { libs.beginResult = -104; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_BeginCapture(0)", L"LIVESCAN_GetErrorInfo(-104)",
          L"message:text of -104"},
         L""},
        {"image read fails",
         [&] { libs.bmpResult = 0; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_BeginCapture(0)", L"LIVESCAN_GetFPBmpData(0)",
          L"LIVESCAN_GetErrorInfo(0)", L"message:text of 0"},
         L""},
        {"raw read fails, capture goes on",
         [&] { libs.rawResult = -101; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_BeginCapture(0)", L"LIVESCAN_GetFPBmpData(0)",
          L"LIVESCAN_GetFPRawData(0)", L"LIVESCAN_GetErrorInfo(-101)", L"message:text of -101",
          L"FP_GetQualityScore", L"line:操作耗时：42ms，图像质量：73", L"LIVESCAN_EndCapture(0)",
          L"save:1:93238", L"show:1"},
         L"操作耗时：42ms，图像质量：73"},
        {"quality fails, shown with the capture library's text",
         [&] { libs.qualityResult = -2; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_BeginCapture(0)", L"LIVESCAN_GetFPBmpData(0)",
          L"LIVESCAN_GetFPRawData(0)", L"FP_GetQualityScore", L"LIVESCAN_GetErrorInfo(-2)",
          L"message:text of -2", L"line:操作耗时：42ms，图像质量：73", L"LIVESCAN_EndCapture(0)",
          L"save:1:93238", L"show:1"},
         L"操作耗时：42ms，图像质量：73"},
        {"no quality function",
         [&] { functions.fpGetQualityScore = nullptr; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_BeginCapture(0)", L"LIVESCAN_GetFPBmpData(0)",
          L"LIVESCAN_GetFPRawData(0)", L"line:操作耗时：42ms", L"LIVESCAN_EndCapture(0)", L"save:1:93238",
          L"show:1"},
         L"操作耗时：42ms"},
        {"file cannot be written",
         [&] { view.saveSucceeds = false; },
         {L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_BeginCapture(0)", L"LIVESCAN_GetFPBmpData(0)",
          L"LIVESCAN_GetFPRawData(0)", L"FP_GetQualityScore", L"line:操作耗时：42ms，图像质量：73",
          L"LIVESCAN_EndCapture(0)", L"save:1:93238"},
         L"操作耗时：42ms，图像质量：73"},
    };
    for (const auto& c : cases) {
        Prepare();
        // A row may have taken away a function, the selection or the saving, so both are set
        // afresh, and before the row's own change, which a later reset would undo.
        functions = libs.Functions();
        view = FakeView(trace);
        c.arrange();
        steps.Capture(1);
        EXPECT_EQ(trace, c.expected) << c.name;
        EXPECT_EQ(view.resultLine, c.line) << c.name;
        // Assigned in place: the bound functions hold the address of libs, which must not change.
        libs = FakeLibraries(trace, clock);
    }
}

// Without the image size step there are no buffers, so each capture asks for the size and stops
// before it begins, with no message.
TEST_F(StepsTest, CaptureBeforeTheImageSizeStepRefusesSilently) {
    steps.Init();
    steps.ChannelCount();
    trace.clear();
    steps.Capture(1);
    steps.Capture(2);
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_GetMaxImageSize(0)", L"LIVESCAN_GetMaxImageSize(0)"));
}

// The first capture reports a failed score in a message, the second does not. The number is shown
// all the same, because the fake writes the score before it returns its result.
TEST_F(StepsTest, SecondCaptureDoesNotReportAFailedQualityScore) {
    Prepare();
    libs.qualityResult = 0;
    libs.quality = 9;
    steps.Capture(2);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::wstring& s) { return s.starts_with(L"message:"); }),
              0);
    EXPECT_EQ(view.resultLine, L"操作耗时：42ms，图像质量：9");
}

// 100 by 50 gives 5000 bytes plus the 1078 of the header, 6078, although the buffer has room for a
// larger image.
TEST_F(StepsTest, CaptureOfASmallerWindowSavesOnlyItsBytes) {
    Prepare();
    libs.width = 100;
    libs.height = 50;
    steps.Capture(1);
    EXPECT_EQ(trace[trace.size() - 2], L"save:1:6078");
}

// The line comes after FP_End, so the time can cover all five calls. The fake copies the first raw
// byte into each feature, here 0x11 and 0x12, so the last check proves that the match gets the two
// features in order.
TEST_F(StepsTest, CompareExtractsBothRawImagesAndMatchesThemTimingTheWholeSequence) {
    Prepare();
    steps.Capture(1);
    steps.Capture(2);
    trace.clear();
    steps.Compare();
    EXPECT_THAT(trace, ElementsAre(L"FP_Begin", L"FP_FeatureExtract", L"FP_FeatureExtract",
                                   L"FP_FeatureMatch", L"FP_End", L"line:操作耗时：33ms，相似度：0.875000"));
    EXPECT_THAT(libs.scannerTypes, ElementsAre(59u, 59u));
    EXPECT_THAT(libs.fingerCodes, ElementsAre(11, 11));
    EXPECT_THAT(libs.rawPointersExtracted, ElementsAre(steps.RawBuffer(1).data(), steps.RawBuffer(2).data()));
    EXPECT_THAT(libs.featureWasZero, ElementsAre(true, true));
    EXPECT_EQ(libs.matchedFeatureFirstBytes,
              (std::vector<std::uint8_t>{steps.RawBuffer(1)[0], steps.RawBuffer(2)[0]}));
}

// FP_End runs once on each failing path, before the message. The values 0, -1 and 2 show that a
// result other than 1 is a failure.
TEST_F(StepsTest, CompareFailuresEndTheMatcherOnceAndLeaveTheResultLine) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        Trace expected;
    } cases[] = {
        {"extract 1",
         [&] { libs.extract1Result = 0; },
         {L"FP_Begin", L"FP_FeatureExtract", L"FP_End", L"message:提取特征值1失败"}},
        {"extract 2",
         [&] { libs.extract2Result = -1; },
         {L"FP_Begin", L"FP_FeatureExtract", L"FP_FeatureExtract", L"FP_End", L"message:提取特征值2失败"}},
        {"match",
         [&] { libs.matchResult = 2; },
         {L"FP_Begin", L"FP_FeatureExtract", L"FP_FeatureExtract", L"FP_FeatureMatch", L"FP_End",
          L"message:对比失败"}},
    };
    for (const auto& c : cases) {
        Prepare();
        view.resultLine = L"before";
        c.arrange();
        steps.Compare();
        EXPECT_EQ(trace, c.expected) << c.name;
        EXPECT_EQ(view.resultLine, L"before") << c.name;
        // The fake tells the two extractions apart by an odd or even count of calls. The first row
        // stops after one call, so without a new fake the next row would start with the second
        // extraction's answer.
        libs = FakeLibraries(trace, clock);
    }
}

TEST_F(StepsTest, CompareNeedsTheDescriptionAndBothBuffersButNotTheQualityFunction) {
    steps.Compare();
    EXPECT_THAT(trace, ElementsAre(L"message:需要初始化指纹仪"));

    trace.clear();
    steps.Init();
    trace.clear();
    // After Init the description is there but the buffers are not, and the compare ends without a
    // message.
    steps.Compare();
    EXPECT_TRUE(trace.empty());

    // The buffers made by the image size step outlast Close, and no capture is needed. A
    // similarity that the matcher leaves unwritten must show as zero.
    steps.ChannelCount();
    steps.ImageSize();
    steps.Close();
    functions.fpGetQualityScore = nullptr;
    libs.writeSimilarity = false;
    trace.clear();
    steps.Compare();
    EXPECT_EQ(view.resultLine, L"操作耗时：33ms，相似度：0.000000");
}

TEST_F(StepsTest, ReleasingTheBuffersMakesCompareAndCaptureFindNone) {
    Prepare();
    steps.ReleaseBuffers();
    steps.Compare();
    steps.Capture(1);
    EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_GetMaxImageSize(0)"));
}

}  // namespace
}  // namespace pendrala::testing
