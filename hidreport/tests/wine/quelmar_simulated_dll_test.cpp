#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Quelmar.h"

namespace {

using SendReportFn = decltype(&SendReport);

template <class F>
F Bind(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
using ResetFn = void(__stdcall*)();
using BytesFn = int(__stdcall*)(void*, int);
using CountFn = int(__stdcall*)();

// "写访问打开HidUsb设备成功......!" in GBK.
const std::string kOpened =
    "\xD0\xB4\xB7\xC3\xCE\xCA\xB4\xF2\xBF\xAA"
    "HidUsb\xC9\xE8\xB1\xB8\xB3\xC9\xB9\xA6......!";

std::vector<unsigned char> Report(std::vector<unsigned char> head) {
    head.resize(65, 0);
    return head;
}

class SimulatedQuelmarDll : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA("Quelmar.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
        sendReport_ = Bind<SendReportFn>(module_, "SendReport");
        reset_ = Bind<ResetFn>(module_, "SimReset");
        written_ = Bind<BytesFn>(module_, "SimWrittenBytes");
        console_ = Bind<BytesFn>(module_, "SimConsoleBytes");
        openHandles_ = Bind<CountFn>(module_, "SimOpenHandles");
        ASSERT_TRUE(sendReport_ && reset_ && written_ && console_ && openHandles_);
        reset_();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    std::vector<unsigned char> Written() {
        std::vector<unsigned char> bytes(written_(nullptr, 0));
        written_(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }
    std::string Console() {
        std::string text(console_(nullptr, 0), '\0');
        console_(text.data(), static_cast<int>(text.size()));
        return text;
    }

    HMODULE module_ = nullptr;
    SendReportFn sendReport_ = nullptr;
    ResetFn reset_ = nullptr;
    BytesFn written_ = nullptr;
    BytesFn console_ = nullptr;
    CountFn openHandles_ = nullptr;
};

TEST_F(SimulatedQuelmarDll, Type5SendsItsReportAndClosesTheDevice) {
    EXPECT_EQ(sendReport_(5), 1);
    EXPECT_EQ(Written(), Report({0x00, 0x00, 0x03, 0x40, 0x06, 0x00}));
    EXPECT_EQ(Console(), kOpened);
    EXPECT_EQ(openHandles_(), 0);
}

TEST_F(SimulatedQuelmarDll, Type18SendsThreeReportsAndWaitsForTheAnswer) {
    EXPECT_EQ(sendReport_(18), 1);
    std::vector<unsigned char> expected = Report({0x00, 0x00, 0x03, 0x20, 0x01, 0x22});
    for (auto head : {std::vector<unsigned char>{0x00, 0x00, 0x03, 0x20, 0x02, 0x21},
                      std::vector<unsigned char>{0x00, 0x00, 0x03, 0x30, 0x01, 0x32}}) {
        auto report = Report(head);
        expected.insert(expected.end(), report.begin(), report.end());
    }
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(Console(), kOpened);
    EXPECT_EQ(openHandles_(), 1);  // type 18 leaves the write handle open for the next call to replace
}

}  // namespace
