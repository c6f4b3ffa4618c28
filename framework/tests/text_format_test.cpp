#include "text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatText, FormatsIntegersAndSixDecimalFloatsAroundChineseText) {
    EXPECT_EQ(fw::FormatText(L"操作耗时：%dms", 42), L"操作耗时：42ms");
    EXPECT_EQ(fw::FormatText(L"操作耗时：%dms，相似度：%f", -3, static_cast<double>(0.5f)),
              L"操作耗时：-3ms，相似度：0.500000");
    EXPECT_EQ(fw::FormatText(L"%d", 0), L"0");
}

TEST(FormatText, LongTextIsNotCutShort) {
    const std::wstring padding(1000, L'x');
    const std::wstring format = padding + L"%d";
    EXPECT_EQ(fw::FormatText(format.c_str(), 12345), padding + L"12345");
}

}  // namespace
