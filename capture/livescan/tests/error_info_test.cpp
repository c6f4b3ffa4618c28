#include "error_info.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "Kestrane.h"

namespace kestrane {
namespace {

struct TextCase {
    int code;
    std::u16string text;
};

// The texts as integrators' programs show them.
const TextCase kTexts[] = {
    {1, u"没有错误"},
    {-1, u"参数错误"},
    {-2, u"内存分配失败，没有分配到足够的内存"},
    {-3, u"功能未实现"},
    {-4, u"设备不存在"},
    {-5, u"设备未初始化"},
    {-6, u"非法错误号"},
    {-101, u"其它错误(和设备交互失败)"},
    {-103, u"其它错误(未准备采集)"},
    {-104, u"其它错误(未结束采集)"},
    {-105, u"其它错误(设备忙碌)"},
    {0, u"其它错误"},
    {-9, u"其它错误"},
    {-102, u"其它错误"},
    {7, u"其它错误"},
    {100, u"其它错误"},
    {INT_MIN, u"其它错误"},
    {INT_MAX, u"其它错误"},
};

TEST(ErrorInfo, EveryCodeHasItsText) {
    for (const TextCase& c : kTexts) {
        std::array<char16_t, LIVESCAN_ERROR_TEXT_UNITS> text;
        text.fill(u'#');
        EXPECT_EQ(GetErrorInfo(c.code, text.data(), LIVESCAN_ERROR_TEXT_UNITS), LIVESCAN_OK) << c.code;
        EXPECT_EQ(std::u16string(text.data()), c.text) << c.code;
    }
}

TEST(ErrorInfo, TableHoldsExactlyTheCodesWithTextsOfTheirOwn) {
    ASSERT_EQ(ErrorInfoTable.size(), 11u);
    for (const ErrorInfo& entry : ErrorInfoTable) {
        EXPECT_NE(std::u16string(entry.text), kDefaultErrorText) << entry.code;
        EXPECT_LT(std::u16string(entry.text).size(), LIVESCAN_ERROR_TEXT_UNITS) << entry.code;
    }
    EXPECT_EQ(std::u16string(kDefaultErrorText), u"其它错误");
}

TEST(ErrorInfo, ShortBufferGetsATerminatedPrefixAndNothingBeyond) {
    std::array<char16_t, 8> text;
    text.fill(u'#');
    EXPECT_EQ(GetErrorInfo(-2, text.data(), 5), LIVESCAN_OK);
    EXPECT_EQ(std::u16string(text.data()), u"内存分配");
    EXPECT_EQ(text[5], u'#');
    EXPECT_EQ(GetErrorInfo(1, text.data(), 1), LIVESCAN_OK);
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(text[1], u'存');
}

TEST(ErrorInfo, NoBufferIsRefused) {
    char16_t unit = u'#';
    EXPECT_EQ(GetErrorInfo(1, nullptr, LIVESCAN_ERROR_TEXT_UNITS), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(GetErrorInfo(1, &unit, 0), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(unit, u'#');
}

}  // namespace
}  // namespace kestrane
