// The simplified-to-traditional mapping, tested natively: under Wine it returns its input.
#include <gtest/gtest.h>

#include "core/code_page.h"

namespace vossik::codepage {
namespace {

TEST(SimplifiedToTraditional, MapsSimplifiedCharactersAndStaysInGbk) {
    const std::pair<std::u16string, std::u16string> kCases[] = {
        {u"陈龙飞", u"陳龍飛"}, {u"维吾尔", u"維吾爾"},         {u"东乡", u"東鄉"},
        {u"中文", u"中文"},     {u"2020.01.01", u"2020.01.01"}, {u"", u""},
    };
    for (const auto& [simplified, traditional] : kCases) {
        EXPECT_EQ(SimplifiedToTraditional(Ucs2ToGbk(simplified)), Ucs2ToGbk(traditional));
    }
}

TEST(SimplifiedToTraditional, KeepsTheLengthOfTheText) {
    const std::string gbk = Ucs2ToGbk(u"陈龙飞 长期");
    EXPECT_EQ(SimplifiedToTraditional(gbk).size(), gbk.size());
}

}  // namespace
}  // namespace vossik::codepage
