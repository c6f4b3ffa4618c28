// The shipped Kestrane.dll, loaded as integrators load it. No call here opens
// the scanner: under Wine a real disk could answer.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "Kestrane.h"
#include "kestrane_dll.h"

namespace kestrane::testing {
namespace {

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
        EXPECT_TRUE(std::all_of(buffer.begin() + LIVESCAN_ERROR_TEXT_UNITS, buffer.end(), [](wchar_t unit) {
            return unit == kCanary;
        })) << c.code;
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
