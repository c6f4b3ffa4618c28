// What the libraries hand back, hostile values included: the channel count, the error text, the image size,
// byte 0 of the description, the quality score and the similarity.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "dialog_texts.h"
#include "steps_fixture.h"

namespace pendrala::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST_F(StepsTest, ChannelCountListsAtMostTheListsBoundAndClearRemovesWhatWasListed) {
    const int bound = ScannerSteps::kMaxListedChannels;
    const struct {
        int count;
        int listed;
    } cases[] = {{1, 1}, {3, 3}, {bound, bound}, {bound + 1, bound}, {kIntMax, bound}};
    for (const auto& c : cases) {
        libs.countResult = c.count;
        trace.clear();
        steps.ChannelCount();
        ASSERT_EQ(view.channelEntries.size(), static_cast<std::size_t>(c.listed)) << c.count;
        EXPECT_EQ(view.channelEntries.front(), L"0");
        EXPECT_EQ(view.channelEntries.back(), std::to_wstring(c.listed - 1)) << c.count;
        EXPECT_EQ(steps.ChannelCountValue(), c.count);
        trace.clear();
        steps.ClearData();
        EXPECT_THAT(trace, ElementsAre(L"sizes:,", L"remove:" + std::to_wstring(c.listed), L"redraw"))
            << c.count;
    }
}

// The library writes its text into the 256-character buffer as it likes; the message is the text up to its
// first zero and never reads past the buffer.
TEST_F(StepsTest, ErrorTextIsShownUpToItsZeroWithinTheBuffer) {
    const std::wstring full(256, L'E');
    const struct {
        const char* name;
        std::vector<wchar_t> written;
        std::wstring shown;
    } cases[] = {
        {"terminated", {L'a', L'b', 0, L'c'}, L"ab"},
        {"empty", {0, L'x'}, L""},
        {"unterminated, the whole buffer", std::vector<wchar_t>(full.begin(), full.end()),
         full.substr(0, 255)},
        {"lone surrogates and a non-character",
         {0xD800, L'x', 0xDFFF, 0xFFFF},
         std::wstring{0xD800, L'x', 0xDFFF, 0xFFFF}},
    };
    for (const auto& c : cases) {
        libs.errorUnits = c.written;
        libs.initResult = -4;
        trace.clear();
        steps.Init();
        EXPECT_EQ(trace.back(), L"message:" + c.shown) << c.name;
    }
}

// Sizes whose product or BMP size does not fit 32 bits are refused before anything is allocated or begun,
// also where a 32-bit product would wrap around to a small size.
TEST_F(StepsTest, HostileImageSizesAreRefusedByTheSizeAndTheCaptureSteps) {
    const struct {
        int width, height;
        const wchar_t* message;  // of the image-size step
    } cases[] = {
        {kIntMin, 360, kWidthNotPositive}, {256, kIntMin, kHeightNotPositive}, {-2, -3, kWidthNotPositive},
        {65536, 65537, kImageTooLarge},    {kIntMax, kIntMax, kImageTooLarge}, {kIntMax, 1, kImageTooLarge},
    };
    Prepare();
    for (const auto& c : cases) {
        libs.width = c.width;
        libs.height = c.height;
        trace.clear();
        steps.ImageSize();
        EXPECT_THAT(trace, ElementsAre(L"LIVESCAN_GetMaxImageSize(0)", std::wstring(L"message:") + c.message))
            << c.width << "x" << c.height;
        EXPECT_EQ(steps.BmpBuffer(1).size(), 93238u);
        trace.clear();
        steps.Capture(1);
        EXPECT_EQ(trace.front(), L"LIVESCAN_GetMaxImageSize(0)");
        EXPECT_EQ(std::count(trace.begin(), trace.end(), L"LIVESCAN_BeginCapture(0)"), 0)
            << c.width << "x" << c.height;
    }
}

// Byte 0 of the description goes to the matcher as the unsigned scanner type, whatever its value; 0 means
// not initialised.
TEST_F(StepsTest, DescriptionByteZeroIsTheUnsignedScannerType) {
    for (const unsigned char first : {1, 59, 0x7F, 0x80, 0xFF}) {
        libs = FakeLibraries(trace, clock);
        libs.descFirstByte = first;
        Prepare();
        steps.Compare();
        EXPECT_THAT(libs.scannerTypes, ElementsAre(first, first));
    }
    libs = FakeLibraries(trace, clock);
    libs.descFirstByte = 0;
    Prepare();
    steps.Compare();
    EXPECT_THAT(trace, ElementsAre(std::wstring(L"message:") + kScannerNotInitialised));
}

TEST_F(StepsTest, QualityScoreIsShownAsTheUnsignedByte) {
    Prepare();
    for (const unsigned char quality : {0, 1, 127, 128, 255}) {
        libs.quality = quality;
        steps.Capture(1);
        EXPECT_EQ(view.resultLine, L"操作耗时：42ms，图像质量：" + std::to_wstring(quality));
    }
}

// Whatever float the matcher writes is printed whole with six decimals, the largest ones not cut short.
TEST_F(StepsTest, SimilarityOfEveryKindOfFloatIsPrintedWhole) {
    const struct {
        float similarity;
        const wchar_t* shown;
    } cases[] = {
        {0.0f, L"0.000000"},
        {-0.0f, L"-0.000000"},
        {FLT_TRUE_MIN, L"0.000000"},
        {FLT_MAX, L"340282346638528859811704183484516925440.000000"},
        {-FLT_MAX, L"-340282346638528859811704183484516925440.000000"},
        {INFINITY, L"inf"},
        {-INFINITY, L"-inf"},
        {std::numeric_limits<float>::quiet_NaN(), L"nan"},
    };
    Prepare();
    for (const auto& c : cases) {
        libs.similarity = c.similarity;
        steps.Compare();
        EXPECT_EQ(view.resultLine, std::wstring(L"操作耗时：33ms，相似度：") + c.shown);
    }
}

}  // namespace
}  // namespace pendrala::testing
