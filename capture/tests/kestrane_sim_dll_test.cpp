// The exports of Kestrane.dll over the simulated bench (the test variant
// beside this program): a whole session through stdcall pointers.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>

#include "Kestrane.h"
#include "kestrane_dll.h"

namespace kestrane::testing {
namespace {

TEST(KestraneSimDll, SessionThroughTheExports) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    EXPECT_EQ(dll.Call("LIVESCAN_GetVersion"), LIVESCAN_VERSION) << "opens for the call";
    EXPECT_EQ(dll.Call("LIVESCAN_GetChannelCount"), LIVESCAN_ERR_NOT_INIT);
    ASSERT_EQ(dll.Call("LIVESCAN_Init"), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetChannelCount"), 1);
    EXPECT_EQ(dll.Call("LIVESCAN_IsSupportSetup"), LIVESCAN_OK);

    int width = 0, height = 0;
    EXPECT_EQ(dll.Call("LIVESCAN_GetMaxImageSize", 0, &width, &height), LIVESCAN_OK);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 360);

    int value = 0;
    EXPECT_EQ(dll.Call("LIVESCAN_SetBright", 0, 256), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(dll.Call("LIVESCAN_SetBright", INT_MIN, 42), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetBright", 0, &value), LIVESCAN_OK);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(dll.Call("LIVESCAN_SetContrast", 0, -1), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(dll.Call("LIVESCAN_GetContrast", 0, &value), LIVESCAN_OK);
    EXPECT_EQ(value, 127);
    EXPECT_EQ(dll.Call("LIVESCAN_GetBright", 0, static_cast<int*>(nullptr)), LIVESCAN_ERR_PARAM);

    int x = 0, y = 0;
    EXPECT_EQ(dll.Call("LIVESCAN_SetCaptWindow", 0, INT_MAX, 0, INT_MAX, 10), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(dll.Call("LIVESCAN_SetCaptWindow", 0, 10, 20, 100, 50), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetCaptWindow", 0, &x, &y, &width, &height), LIVESCAN_OK);
    EXPECT_EQ(x * 1000000 + y * 10000 + width * 100 + height, 10 * 1000000 + 20 * 10000 + 100 * 100 + 50);

    EXPECT_EQ(dll.Call("LIVESCAN_EndCapture", 0), LIVESCAN_ERR_NOT_BEGUN);
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_ERR_NOT_ENDED);
    unsigned char raw[16] = {};
    EXPECT_EQ(dll.Call("LIVESCAN_GetFPRawData", 0, raw), LIVESCAN_ERR_NOT_SUPPORTED);
    EXPECT_EQ(dll.Call("LIVESCAN_EndCapture", 0), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_SetBufferEmpty", static_cast<unsigned char*>(nullptr), 0), LIVESCAN_OK);

    EXPECT_EQ(dll.Call("LIVESCAN_Close"), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_Close"), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetVersion"), LIVESCAN_VERSION);
}

}  // namespace
}  // namespace kestrane::testing
