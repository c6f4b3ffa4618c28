// Vossik.dll loads only beside all three outside libraries, and only when the reader library
// offers every function it uses.
#include <gtest/gtest.h>

#include "reader_folder.h"

namespace vossik::test {
namespace {

class LoadMatrix : public ::testing::Test {
protected:
    void SetUp() override { ClearStandinEvents(); }
};

// The system's loader decides in which order it detaches libraries freed while one of them is
// being unloaded, so only the load order is fixed.
TEST_F(LoadMatrix, AllThreePresentLoadsThemInOrderAndFreesThemOnUnload) {
    ReaderFolder folder(L"load-all", kAllStandins);
    {
        LoadedVossik vossik(folder.path());
        ASSERT_TRUE(vossik.loaded());
        EXPECT_EQ(StandinEvents(), "+sdtapi +UnPack +WltRS ");
    }
    const std::string events = StandinEvents();
    for (const char* unload : {"-sdtapi ", "-UnPack ", "-WltRS "}) {
        EXPECT_NE(events.find(unload), std::string::npos) << events;
    }
    EXPECT_EQ(GetModuleHandleW(L"sdtapi.dll"), nullptr);
}

TEST_F(LoadMatrix, EachMissingLibraryFailsTheLoadAndLeavesNothingLoaded) {
    const struct {
        const wchar_t* folder;
        std::vector<std::wstring> present;
        const char* events;
    } kCases[] = {
        {L"load-no-sdtapi", {L"UnPack.dll", L"WltRS.dll"}, ""},
        {L"load-no-unpack", {L"sdtapi.dll", L"WltRS.dll"}, "+sdtapi -sdtapi "},
        {L"load-no-wltrs", {L"sdtapi.dll", L"UnPack.dll"}, "+sdtapi +UnPack -UnPack -sdtapi "},
    };
    for (const auto& c : kCases) {
        ClearStandinEvents();
        ReaderFolder folder(c.folder, c.present);
        LoadedVossik vossik(folder.path());
        EXPECT_FALSE(vossik.loaded()) << c.events;
        EXPECT_EQ(StandinEvents(), c.events);
    }
}

TEST_F(LoadMatrix, EachMissingReaderFunctionFailsTheLoad) {
    for (const wchar_t* function :
         {L"SDT_OpenPort", L"SDT_ClosePort", L"SDT_StartFindIDCard", L"SDT_SelectIDCard", L"SDT_ReadBaseMsg",
          L"SDT_GetSAMID", L"SDT_ReadBaseFPMsg"}) {
        ClearStandinEvents();
        const std::wstring variant = std::wstring(L"variants\\sdtapi-without-") + function + L"\\sdtapi.dll";
        ReaderFolder folder(std::wstring(L"load-without-") + function,
                            {variant, L"UnPack.dll", L"WltRS.dll"});
        LoadedVossik vossik(folder.path());
        EXPECT_FALSE(vossik.loaded());
        EXPECT_EQ(StandinEvents(), "+sdtapi +UnPack +WltRS -WltRS -UnPack -sdtapi ");
    }
}

TEST_F(LoadMatrix, MissingGetBmpDoesNotStopTheLoad) {
    ReaderFolder folder(L"load-no-getbmp",
                        {L"sdtapi.dll", L"UnPack.dll", L"variants\\wltrs-without-GetBmp\\WltRS.dll"});
    LoadedVossik vossik(folder.path());
    EXPECT_TRUE(vossik.loaded());
}

TEST_F(LoadMatrix, FolderWithSpacesAndChineseCharacters) {
    ReaderFolder folder(L"\u8bfb\u5361\u5668 \u6d4b\u8bd5 folder", kAllStandins);  // 读卡器 测试
    LoadedVossik vossik(folder.path());
    ASSERT_TRUE(vossik.loaded());
    EXPECT_EQ(StandinEvents(), "+sdtapi +UnPack +WltRS ");
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_InitComm)(1001), 1);
}

// The name of a folder below the test folder whose path, trailing backslash included, is
// `length` characters long; its parent folders are made here.
std::wstring FolderNameOfLength(size_t length) {
    const size_t wanted = length - TestFolder().size() - 1;
    std::wstring name;
    while (wanted - name.size() > 60) {
        name += std::wstring(59, L'p') + L'\\';
        CreateDirectoryW((TestFolder() + name).c_str(), nullptr);
    }
    return name + std::wstring(wanted - name.size(), L'q');
}

// With a folder of 249 characters the longest path, the folder plus "\sdtapi.dll", needs 261
// characters with its terminating zero: nothing truncated may be loaded, so the load fails. A
// folder of 248 characters loads.
TEST_F(LoadMatrix, PathThatDoesNotFitFailsTheLoad) {
    {
        ReaderFolder folder(FolderNameOfLength(249), kAllStandins);
        ASSERT_EQ(folder.path().size(), 249u);
        ASSERT_NE(GetFileAttributesW((folder.path() + L"Vossik.dll").c_str()), INVALID_FILE_ATTRIBUTES);
        LoadedVossik vossik(folder.path());
        EXPECT_FALSE(vossik.loaded());
        EXPECT_EQ(StandinEvents(), "");
    }
    ReaderFolder folder(FolderNameOfLength(248), kAllStandins);
    LoadedVossik vossik(folder.path());
    EXPECT_TRUE(vossik.loaded());
}

}  // namespace
}  // namespace vossik::test
