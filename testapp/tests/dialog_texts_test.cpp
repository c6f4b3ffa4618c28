// Pins every text the program shows, written here as code points so that no editor or source encoding can
// change them unnoticed.
#include "dialog_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace pendrala {
namespace {

TEST(DialogTexts, AreExactlyTheProgramsTexts) {
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {kDialogCaption, L"Lanrik\u6807\u51C6\u6307\u7EB9\u4EEA\u6D4B\u8BD5\u7A0B\u5E8F"},
        {kNoCaptureLibrary, L"\u627E\u4E0D\u5230Kestrane.dll"},
        {kNoMatcherLibrary, L"\u627E\u4E0D\u5230Ordavel.dll"},
        {kInitUnbound, L"m_init\u6307\u9488\u4E3A\u7A7A"},
        {kGetCountUnbound, L"m_getCount\u6307\u9488\u4E3A\u7A7A"},
        {kGetMaxWHUnbound, L"m_getMaxWH\u6307\u9488\u4E3A\u7A7A"},
        {kCloseUnbound, L"m_close\u6307\u9488\u4E3A\u7A7A"},
        {kNoSizeEdits, L"\u65E0\u6CD5\u83B7\u53D6edit\u8F93\u5165\u6846\u6307\u9488"},
        {kSelectChannel, L"\u8BF7\u9009\u62E9\u4E00\u4E2A\u901A\u9053"},
        {kInitSucceeded, L"\u521D\u59CB\u5316\u6210\u529F"},
        {kCloseSucceeded, L"\u5173\u95ED\u6210\u529F"},
        {kImageFunctionsUnbound, L"\u83B7\u53D6\u56FE\u50CF\u7684\u51FD\u6570\u6307\u9488\u4E3A\u7A7A"},
        {kWidthNotPositive, L"\u9519\u8BEF\uFF0C\u56FE\u50CF\u5BBD\u5EA6\u4E0D\u80FD\u5C0F\u4E8E0"},
        {kHeightNotPositive, L"\u9519\u8BEF\uFF0C\u56FE\u50CF\u9AD8\u5EA6\u4E0D\u80FD\u5C0F\u4E8E0"},
        {kImageTooLarge, L"\u9519\u8BEF\uFF0C\u56FE\u50CF\u5C3A\u5BF8\u8FC7\u5927"},
        {kFileWriteFailed, L"\u65E0\u6CD5\u4FDD\u5B58\u6587\u4EF6\uFF1A"},
        {kCompareFunctionsUnbound, L"\u4E2A\u522B\u5BF9\u6BD4\u51FD\u6570\u4E3A\u7A7A\u6307\u9488"},
        {kScannerNotInitialised, L"\u9700\u8981\u521D\u59CB\u5316\u6307\u7EB9\u4EEA"},
        {kExtract1Failed, L"\u63D0\u53D6\u7279\u5F81\u503C1\u5931\u8D25"},
        {kExtract2Failed, L"\u63D0\u53D6\u7279\u5F81\u503C2\u5931\u8D25"},
        {kMatchFailed, L"\u5BF9\u6BD4\u5931\u8D25"},
        {kElapsedFormat, L"\u64CD\u4F5C\u8017\u65F6\uFF1A%dms"},
        {kElapsedQualityFormat, L"\u64CD\u4F5C\u8017\u65F6\uFF1A%dms\uFF0C\u56FE\u50CF\u8D28\u91CF\uFF1A%d"},
        {kElapsedSimilarityFormat, L"\u64CD\u4F5C\u8017\u65F6\uFF1A%dms\uFF0C\u76F8\u4F3C\u5EA6\uFF1A%f"},
        {kNumberFormat, L"%d"},
        {kCaptureFileFormat, L"\\fp%d.bmp"},
    };
    for (const auto& c : cases) {
        // Both sides become strings so that the characters are compared; two bare pointers would
        // be compared by address. A mismatch does not stop the loop, so one run shows all the
        // texts that differ.
        EXPECT_EQ(std::wstring(c.text), std::wstring(c.expected));
    }
}

}  // namespace
}  // namespace pendrala
