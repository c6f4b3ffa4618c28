// With the Chinese ANSI code page of the integrators' machines.
#include <gtest/gtest.h>

#include "../card_text_record.h"
#include "core/code_page.h"
#include "reader_folder.h"

namespace vossik::test {
namespace {

TEST(CodePage936, TheAnsiCodePageIs936) { EXPECT_EQ(GetACP(), 936u); }

TEST(CodePage936, LoadsFromAChineseFolderAndReadsTheSamId) {
    ReaderFolder folder(L"\u8eab\u4efd\u8bc1 \u9605\u8bfb", kAllStandins);  // 身份证 阅读
    LoadedVossik vossik(folder.path());
    ASSERT_TRUE(vossik.loaded());
    ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_InitComm)(1001), 1);
    char samId[41] = {};
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_GetSAMID)(samId), 1);
    EXPECT_STREQ(samId, "05.01-12345678-0000012345");
}

TEST(CodePage936, ReadInAChineseFolderHandsThePhotoLibraryAGbkPath) {
    const std::wstring name = L"\u8bfb\u5361 936";  // 读卡
    ReaderFolder folder(name, kAllStandins);
    LoadedVossik vossik(folder.path());
    ASSERT_TRUE(vossik.loaded());
    SdtapiStandin().SetText(TypicalCard().data());
    ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_InitComm)(1001), 1);
    ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_Authenticate)(), 1);
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_Read_Content)(0), 1);
    EXPECT_TRUE(FileExists(folder.path() + L"wz.txt"));
    EXPECT_TRUE(FileExists(folder.path() + L"zp.wlt"));
    const std::u16string wlt(reinterpret_cast<const char16_t*>((folder.path() + L"\\zp.wlt").c_str()));
    EXPECT_EQ(WltrsStandin().Calls(), codepage::Ucs2ToGbk(wlt) + " 1\n");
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
