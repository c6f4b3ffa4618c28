#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Quelmar.h"

namespace {

using SendReportFn = decltype(&SendReport);

template <class F>
F Bind(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class QuelmarDll : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA("Quelmar.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
        sendReport_ = Bind<SendReportFn>(module_, "SendReport");
        ASSERT_NE(sendReport_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    HMODULE module_ = nullptr;
    SendReportFn sendReport_ = nullptr;
};

template <class T>
const T* At(HMODULE module, DWORD rva) {
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int entry) {
    const auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
    return At<IMAGE_NT_HEADERS>(module, dos->e_lfanew)->OptionalHeader.DataDirectory[entry];
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST_F(QuelmarDll, ExportsOnlySendReportAndImportsOnlySystemLibraries) {
    const auto* exports =
        At<IMAGE_EXPORT_DIRECTORY>(module_, Directory(module_, IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    EXPECT_STREQ(At<char>(module_, *At<DWORD>(module_, exports->AddressOfNames)), "SendReport");
    EXPECT_EQ(exports->Base + *At<WORD>(module_, exports->AddressOfNameOrdinals), 1u);

    std::vector<std::string> imported;
    for (const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(
             module_, Directory(module_, IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
         entry->Name != 0; ++entry) {
        imported.push_back(Lower(At<char>(module_, entry->Name)));
    }
    std::sort(imported.begin(), imported.end());
    EXPECT_EQ(imported, (std::vector<std::string>{"hid.dll", "kernel32.dll", "msvcrt.dll", "setupapi.dll"}));
}

TEST_F(QuelmarDll, ExportsSendReportByNameAndOrdinalOne) {
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))),
              reinterpret_cast<void*>(sendReport_));
    EXPECT_EQ(GetProcAddress(module_, "_SendReport@4"), nullptr);
}

// Wine's HID devices have another vendor id: the real search runs and finds nothing.
TEST_F(QuelmarDll, WithoutTheDeviceEveryTypeGivesZeroAndPrintsNothing) {
    for (int type = -1; type <= 19; ++type) {
        SCOPED_TRACE(type);
        ::testing::internal::CaptureStdout();
        int result = sendReport_(type);
        std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(printed, "");
    }
}

}  // namespace
