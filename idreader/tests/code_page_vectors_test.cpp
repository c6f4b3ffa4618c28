// One table of conversions, run against the native code pages and, under Wine, against the
// Windows ones: both must give these bytes.
#include <gtest/gtest.h>

#include <string>

#include "core/code_page.h"

namespace vossik::codepage {
namespace {

struct GbkVector {
    std::u16string ucs2;
    std::string gbk;
};

const GbkVector kGbkVectors[] = {
    {u"", ""},
    {u"19800101", "19800101"},
    {u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},                                  // 中文
    {u"\u9648\u9F99\u98DE", "\xB3\xC2\xC1\xFA\xB7\xC9"},                    // 陈龙飞
    {u"\u957F\u671F      ", "\xB3\xA4\xC6\xDA      "},                      // 长期 and padding
    {u"\u20AC", "\x80"},                                                    // €
    {u"\u7881", "\xB3\x9E"},                                                // 碁
    {u"\u5317\u4EAC\u5E02 1\u53F7", "\xB1\xB1\xBE\xA9\xCA\xD0 1\xBA\xC5"},  // 北京市 1号
};

TEST(CodePageGbk, Ucs2ToGbkGivesTheCodePageBytes) {
    for (const auto& v : kGbkVectors) EXPECT_EQ(Ucs2ToGbk(v.ucs2), v.gbk);
}

TEST(CodePageGbk, GbkToUtf16IsTheInverse) {
    for (const auto& v : kGbkVectors) EXPECT_EQ(GbkToUtf16(v.gbk), v.ucs2);
}

TEST(CodePageGbk, CharacterWithoutGbkFormBecomesQuestionMark) {
    EXPECT_EQ(Ucs2ToGbk(u"A\u0E01B"), "A?B");  // a Thai letter
}

struct Big5Vector {
    std::string gbk;
    std::string big5;
};

const Big5Vector kBig5Vectors[] = {
    {"", ""},
    {"2020.01.01", "2020.01.01"},
    {"\xD6\xD0\xCE\xC4", "\xA4\xA4\xA4\xE5"},                  // 中文
    {"\xC3\xC9\xB9\xC5", "\xBB\x58\xA5\x6A"},                  // 蒙古
    {"\x80", "\xA3\xE1"},                                      // €
    {"\xB3\x9E", "\xF9\xD6"},                                  // 碁
    {"\xEA\x90\xFD\x88\xEF\x77", "\xB3\xAF\xC0\x73\xAD\xB8"},  // 陳龍飛 (traditional forms in GBK)
};

TEST(CodePageBig5, GbkThroughUtf16ToBig5) {
    for (const auto& v : kBig5Vectors) EXPECT_EQ(Utf16ToBig5(GbkToUtf16(v.gbk)), v.big5) << v.gbk;
}

TEST(CodePageBig5, SimplifiedOnlyCharacterBecomesTheTwoByteDefault) {
    EXPECT_EQ(Utf16ToBig5(u"\u9648\u4E2D"), "? \xA4\xA4");  // 陈 has no Big5 form; 中 has
}

}  // namespace
}  // namespace vossik::codepage
