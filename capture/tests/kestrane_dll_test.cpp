// The shipped Kestrane.dll, loaded as integrators load it. No call here opens
// the scanner: under Wine a real disk could answer.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <set>
#include <string>

#include "Kestrane.h"
#include "kestrane_dll.h"

namespace kestrane::testing {
namespace {

const BYTE* ImageBase(HMODULE module) { return reinterpret_cast<const BYTE*>(module); }

const IMAGE_NT_HEADERS32& NtHeaders(HMODULE module) {
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(ImageBase(module));
    return *reinterpret_cast<const IMAGE_NT_HEADERS32*>(ImageBase(module) + dos.e_lfanew);
}

template <typename T>
const T* AtRva(HMODULE module, DWORD rva) {
    return reinterpret_cast<const T*>(ImageBase(module) + rva);
}

TEST(KestraneDll, ExportsExactlyTheTwentyUndecoratedNamesAtTheirOrdinals) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const auto& directory = NtHeaders(dll.module()).OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    const auto& exports = *AtRva<IMAGE_EXPORT_DIRECTORY>(dll.module(), directory.VirtualAddress);
    EXPECT_EQ(exports.Base, 1u);
    ASSERT_EQ(exports.NumberOfFunctions, 20u);
    ASSERT_EQ(exports.NumberOfNames, 20u);
    const DWORD* names = AtRva<DWORD>(dll.module(), exports.AddressOfNames);
    const WORD* ordinals = AtRva<WORD>(dll.module(), exports.AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        const std::string name = AtRva<char>(dll.module(), names[i]);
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

TEST(KestraneDll, ImportsOnlySystemLibraries) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const std::set<std::string> system = {"kernel32.dll", "msvcrt.dll", "setupapi.dll", "user32.dll",
                                          "gdi32.dll",    "advapi32.dll", "comctl32.dll"};
    const auto& directory = NtHeaders(dll.module()).OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    int count = 0;
    for (auto* import = AtRva<IMAGE_IMPORT_DESCRIPTOR>(dll.module(), directory.VirtualAddress); import->Name != 0;
         ++import, ++count) {
        std::string name = AtRva<char>(dll.module(), import->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(system.contains(name)) << "imports " << name;
    }
    EXPECT_GT(count, 0);
}

struct TextCase {
    int code;
    const wchar_t* text;
};

const TextCase kTexts[] = {
    {1, L"没有错误"},
    {-1, L"参数错误"},
    {-2, L"内存分配失败，没有分配到足够的内存"},
    {-3, L"功能未实现"},
    {-4, L"设备不存在"},
    {-5, L"设备未初始化"},
    {-6, L"非法错误号"},
    {-101, L"其它错误(和设备交互失败)"},
    {-103, L"其它错误(未准备采集)"},
    {-104, L"其它错误(未结束采集)"},
    {-105, L"其它错误(设备忙碌)"},
    {0, L"其它错误"},
    {-9, L"其它错误"},
    {-102, L"其它错误"},
    {7, L"其它错误"},
    {INT_MIN, L"其它错误"},
};

TEST(KestraneDll, ErrorTextsStayInsideTheirHundredAndTwentyEightUnits) {
    KestraneDll dll;
    constexpr wchar_t kCanary = 0xBEEF;
    for (const TextCase& c : kTexts) {
        std::array<wchar_t, LIVESCAN_ERROR_TEXT_UNITS + 8> buffer;
        buffer.fill(kCanary);
        EXPECT_EQ(dll.Call("LIVESCAN_GetErrorInfo", c.code, buffer.data()), LIVESCAN_OK) << c.code;
        EXPECT_EQ(std::wstring(buffer.data()), c.text) << c.code;
        EXPECT_TRUE(std::all_of(buffer.begin() + LIVESCAN_ERROR_TEXT_UNITS, buffer.end(),
                                [](wchar_t unit) { return unit == kCanary; }))
            << c.code;
    }
    EXPECT_EQ(dll.Call("LIVESCAN_GetErrorInfo", 1, static_cast<wchar_t*>(nullptr)), LIVESCAN_ERR_PARAM);
}

TEST(KestraneDll, ClosedLibraryAnswersNotInitialised) {
    KestraneDll dll;
    int a = 0, b = 0, c = 0, d = 0;
    unsigned char image[16] = {};
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_EndCapture", 0), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetBright", 0, &a), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetContrast", 0, &a), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetCaptWindow", 0, &a, &b, &c, &d), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetChannelCount"), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetMaxImageSize", 0, &a, &b), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_IsSupportSetup"), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_SetBright", 0, 10), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_SetContrast", 0, 10), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_SetCaptWindow", 0, 0, 0, 256, 360), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_SetBufferEmpty", image, 16), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetFPRawData", 0, image), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetFPBmpData", 0, image), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_Setup"), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_Close"), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(a + b + c + d, 0) << "nothing written";
}

}  // namespace
}  // namespace kestrane::testing
