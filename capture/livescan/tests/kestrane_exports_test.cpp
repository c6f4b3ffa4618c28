// The export and import tables of the Kestrane.dll beside the test program,
// read from the loaded image.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "kestrane_dll.h"

namespace kestrane::testing {
namespace {

const BYTE* ImageBase(HMODULE module) { return reinterpret_cast<const BYTE*>(module); }

// A loaded module's handle is its base address, so e_lfanew, an offset from the start of the
// image, leads straight to the NT headers. The cast takes the 32-bit layout: in a 64-bit image the
// optional header is wider and DataDirectory would be read from the wrong place.
const IMAGE_NT_HEADERS32& NtHeaders(HMODULE module) {
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(ImageBase(module));
    return *reinterpret_cast<const IMAGE_NT_HEADERS32*>(ImageBase(module) + dos.e_lfanew);
}

// Relative virtual addresses count from the image base once the loader has mapped the sections, so
// a plain addition is enough. The same sum on the raw file's bytes would need each section's file
// offset.
template <typename T>
const T* AtRva(HMODULE module, DWORD rva) {
    return reinterpret_cast<const T*>(ImageBase(module) + rva);
}

TEST(KestraneDll, ExportsExactlyTheTwentyUndecoratedNamesAtTheirOrdinals) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const auto& directory =
        NtHeaders(dll.module()).OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    const auto& exports = *AtRva<IMAGE_EXPORT_DIRECTORY>(dll.module(), directory.VirtualAddress);
    EXPECT_EQ(exports.Base, 1u);
    ASSERT_EQ(exports.NumberOfFunctions, 20u);
    ASSERT_EQ(exports.NumberOfNames, 20u);
    // The name and ordinal arrays run in parallel: entry i of one belongs to entry i of the other.
    const DWORD* names = AtRva<DWORD>(dll.module(), exports.AddressOfNames);
    const WORD* ordinals = AtRva<WORD>(dll.module(), exports.AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        const std::string name = AtRva<char>(dll.module(), names[i]);
        // The table stores indexes into the function array, not ordinals. With Base 1, a stored 0
        // is ordinal 1 and a stored 19 is ordinal 20.
        const WORD ordinal = static_cast<WORD>(ordinals[i] + exports.Base);
        const auto entry = std::find_if(std::begin(kKestraneExports), std::end(kKestraneExports),
                                        [&](const ExportEntry& e) { return name == e.name; });
        ASSERT_NE(entry, std::end(kKestraneExports)) << "unexpected export " << name;
        EXPECT_EQ(ordinal, entry->ordinal) << name;
    }
}

TEST(KestraneDll, FindsEveryExportByNameAndByOrdinal) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    for (const ExportEntry& entry : kKestraneExports) {
        const FARPROC byName = GetProcAddress(dll.module(), entry.name);
        ASSERT_NE(byName, nullptr) << entry.name;
        EXPECT_EQ(byName, GetProcAddress(dll.module(), MAKEINTRESOURCEA(entry.ordinal))) << entry.name;
    }
}

TEST(KestraneDll, CarriesTheSettingsDialogInChinese) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    constexpr WORD kSettingsDialog = 22000;
    // RT_DIALOG is a narrow or a wide pointer depending on UNICODE; the cast lets the wide call
    // compile either way.
    EXPECT_NE(
        FindResourceExW(dll.module(), reinterpret_cast<LPCWSTR>(RT_DIALOG), MAKEINTRESOURCEW(kSettingsDialog),
                        MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)),
        nullptr);
}

TEST(KestraneDll, ImportsOnlySystemLibraries) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const std::set<std::string> system = {"kernel32.dll", "msvcrt.dll",   "setupapi.dll", "user32.dll",
                                          "gdi32.dll",    "advapi32.dll", "comctl32.dll"};
    const auto& directory =
        NtHeaders(dll.module()).OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    int count = 0;
    // The import table carries no count. It ends with a zeroed descriptor, so a zero Name stops
    // the walk.
    for (auto* import = AtRva<IMAGE_IMPORT_DESCRIPTOR>(dll.module(), directory.VirtualAddress);
         import->Name != 0; ++import, ++count) {
        std::string name = AtRva<char>(dll.module(), import->Name);
        // Import names may be stored in any case, while the set above is lower case. Taking
        // unsigned char keeps bytes above 127 from reaching tolower as negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(system.contains(name)) << "imports " << name;
    }
    // Without this, an empty import table would pass, since the loop would have checked nothing.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace kestrane::testing
