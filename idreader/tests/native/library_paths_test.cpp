#include <gtest/gtest.h>

#include "core/library_paths.h"

namespace vossik {
namespace {

TEST(LibraryPaths, FolderKeepsItsBackslashAndEachNameAddsItsOwn) {
    const auto paths = MakeLibraryPaths(L"C:\\Program Files\\Reader\\Vossik.dll");
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->folder, L"C:\\Program Files\\Reader\\");
    EXPECT_EQ(paths->sdtapi, L"C:\\Program Files\\Reader\\\\sdtapi.dll");
    EXPECT_EQ(paths->unpack, L"C:\\Program Files\\Reader\\\\UnPack.dll");
    EXPECT_EQ(paths->wltrs, L"C:\\Program Files\\Reader\\\\WltRS.dll");
    EXPECT_EQ(paths->photoRecord, L"C:\\Program Files\\Reader\\\\zp.wlt");
}

TEST(LibraryPaths, NamesThatCannotGiveAFolderFail) {
    EXPECT_FALSE(MakeLibraryPaths(L""));
    EXPECT_FALSE(MakeLibraryPaths(L"Vossik.dll"));
}

// The longest of the four paths is the folder plus "\sdtapi.dll" (11 characters); the module's
// own name adds "Vossik.dll" (10).
std::wstring ModuleNameWithFolderOf(size_t folderLength) {
    std::wstring folder = L"C:\\" + std::wstring(folderLength - 4, L'd') + L"\\";
    return folder + L"Vossik.dll";
}

TEST(LibraryPaths, LongestPathMustFitWithItsTerminatingZero) {
    EXPECT_TRUE(MakeLibraryPaths(ModuleNameWithFolderOf(kPathCapacity - 12)));
    EXPECT_FALSE(MakeLibraryPaths(ModuleNameWithFolderOf(kPathCapacity - 11)));
}

TEST(LibraryPaths, NameThatFilledTheBufferWasTruncated) {
    const std::wstring full = L"C:\\" + std::wstring(kPathCapacity - 3, L'd');
    ASSERT_EQ(full.size(), kPathCapacity);
    EXPECT_FALSE(MakeLibraryPaths(full));
    EXPECT_FALSE(MakeLibraryPaths(full.substr(0, 100) + L"\\" + full.substr(101)));
}

}  // namespace
}  // namespace vossik
