// Wine offers no traditional mapping (LCMapStringA returns its input, LCMapStringW fails); what
// holds there is that text without simplified characters comes back unchanged, which the Big5
// twins rely on.
#include <gtest/gtest.h>

#include "core/code_page.h"

namespace vossik::codepage {
namespace {

TEST(SimplifiedToTraditionalUnderWine, TextWithoutSimplifiedCharactersIsKept) {
    for (const char* gbk : {"2020.01.01", "\xD6\xD0\xCE\xC4", "\xC3\xC9\xB9\xC5", " 12 "}) {  // 中文, 蒙古
        EXPECT_EQ(SimplifiedToTraditional(gbk), gbk);
    }
    EXPECT_EQ(SimplifiedToTraditional(""), "");
}

}  // namespace
}  // namespace vossik::codepage
