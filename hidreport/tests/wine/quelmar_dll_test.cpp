#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using SendReportFn = int(__stdcall*)(int);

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
