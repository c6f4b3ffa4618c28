// With the Chinese ANSI code page of the integrators' machines.
#include <gtest/gtest.h>

#include "core/code_page.h"
#include "reader_folder.h"

namespace vossik::test {
namespace {

TEST(CodePage936, TheAnsiCodePageIs936) { EXPECT_EQ(GetACP(), 936u); }

TEST(CodePage936, LoadsFromAChineseFolderAndReadsTheSamId) {
    ReaderFolder folder(L"\u8eab\u4efd\u8bc1 \u9605\u8bfb", kAllStandins);  // 身份证 阅读
    LoadedVossik vossik(folder.path());
    ASSERT_TRUE(vossik.loaded());
    ASSERT_EQ(vossik.Get<int __stdcall(int)>("ZEL_InitComm")(1001), 1);
    char samId[41] = {};
    EXPECT_EQ(vossik.Get<int __stdcall(char*)>("ZEL_GetSAMID")(samId), 1);
    EXPECT_STREQ(samId, "05.01-12345678-0000012345");
}

TEST(CodePage936, ExplicitCodePagesGiveTheSameBytesAsTheAnsiOne) {
    const std::u16string text = u"\u9648\u9F99\u98DE \u957F\u671F";  // 陈龙飞 长期
    char ansi[32] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                      static_cast<int>(text.size()), ansi, sizeof ansi, nullptr, nullptr);
    EXPECT_EQ(codepage::Ucs2ToGbk(text), std::string(ansi, static_cast<size_t>(n)));
}

}  // namespace
}  // namespace vossik::test
