// The exports of Kestrane.dll over the simulated bench (the test variant
// beside this program): a whole session through stdcall pointers.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Kestrane.h"
#include "bench_capture_golden.h"
#include "capture_oracle.h"
#include "kestrane_dll.h"
#include "sim_bench_images.h"

namespace kestrane::testing {
namespace {

TEST(KestraneSimDll, SessionThroughTheExports) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    // The version is answered before LIVESCAN_Init, and the next call shows that asking for it
    // does not leave the library initialised.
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
    // 256 is one past what a byte holds and is refused. The next call passes INT_MIN as its first
    // argument and is accepted, and the value then read with 0 is its 42.
    EXPECT_EQ(dll.Call("LIVESCAN_SetBright", 0, 256), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(dll.Call("LIVESCAN_SetBright", INT_MIN, 42), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetBright", 0, &value), LIVESCAN_OK);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(dll.Call("LIVESCAN_SetContrast", 0, -1), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(dll.Call("LIVESCAN_GetContrast", 0, &value), LIVESCAN_OK);
    // The refused -1 has changed nothing: 127 is the contrast from before the call, the same one
    // the capture test below hands to the oracle.
    EXPECT_EQ(value, 127);
    EXPECT_EQ(dll.Call("LIVESCAN_GetBright", 0, static_cast<int*>(nullptr)), LIVESCAN_ERR_PARAM);

    int x = 0, y = 0;
    // INT_MAX + INT_MAX does not fit in an int and would typically wrap to -2, which a simple
    // comparison with the image width would let through. The call must be refused all the same.
    EXPECT_EQ(dll.Call("LIVESCAN_SetCaptWindow", 0, INT_MAX, 0, INT_MAX, 10), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(dll.Call("LIVESCAN_SetCaptWindow", 0, 10, 20, 100, 50), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetCaptWindow", 0, &x, &y, &width, &height), LIVESCAN_OK);
    // One comparison covers all four values by giving each its own weight: 10, 20, 100 and 50 make
    // 10210050.
    EXPECT_EQ(x * 1000000 + y * 10000 + width * 100 + height, 10 * 1000000 + 20 * 10000 + 100 * 100 + 50);

    // Begin and end must alternate: an end without a begin is refused, and so is a second begin
    // while the first is still open.
    EXPECT_EQ(dll.Call("LIVESCAN_EndCapture", 0), LIVESCAN_ERR_NOT_BEGUN);
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_ERR_NOT_ENDED);
    // 92160 is 256 x 360, room for the largest image, although the window set above is only 100 x
    // 50.
    std::vector<unsigned char> raw(92160);
    EXPECT_EQ(dll.Call("LIVESCAN_GetFPRawData", 0, raw.data()), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_EndCapture", 0), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_SetBufferEmpty", static_cast<unsigned char*>(nullptr), 0), LIVESCAN_OK);

    EXPECT_EQ(dll.Call("LIVESCAN_Close"), LIVESCAN_OK);
    // A second close reports the same state as a call before LIVESCAN_Init, while the version can
    // still be read.
    EXPECT_EQ(dll.Call("LIVESCAN_Close"), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(dll.Call("LIVESCAN_GetVersion"), LIVESCAN_VERSION);
}

// The road of one capture as an integrator's program walks it. The BMP image
// must be the very bytes of the native capture of the bench's finger.
TEST(KestraneSimDll, CapturesAndDescribesThroughTheExports) {
    KestraneDll dll;
    ASSERT_NE(dll.module(), nullptr);
    ASSERT_EQ(dll.Call("LIVESCAN_Init"), LIVESCAN_OK);

    std::vector<char> desc(LIVESCAN_DESC_SIZE);
    ASSERT_EQ(dll.Call("LIVESCAN_GetDesc", desc.data()), LIVESCAN_OK);
    // The whole description is compared, length included. It must equal the bench's bytes except
    // for the first, which the exports are expected to give as 59.
    std::vector<std::uint8_t> expectedDesc = sim::BenchDescription();
    expectedDesc[0] = 59;
    EXPECT_EQ(std::vector<std::uint8_t>(desc.begin(), desc.end()), expectedDesc);

    int width = 0, height = 0;
    ASSERT_EQ(dll.Call("LIVESCAN_GetMaxImageSize", 0, &width, &height), LIVESCAN_OK);
    ASSERT_EQ(dll.Call("LIVESCAN_BeginCapture", 0), LIVESCAN_OK);
    // 1078 is 14 + 40 bytes of headers plus 256 palette entries of 4 bytes. With 92160 pixels that
    // makes 93238 bytes; rows of 256 are already a multiple of 4 and need no padding. The size is
    // asserted before the call because the export receives only a pointer.
    std::vector<unsigned char> bmp(1078 + width * height);
    ASSERT_EQ(bmp.size(), kBenchBmpBytes);
    ASSERT_EQ(dll.Call("LIVESCAN_GetFPBmpData", 0, bmp.data()), LIVESCAN_OK);
    // Two checks of the same bytes: the hash holds them to the recorded capture, and the oracle
    // rebuilds them from the sensor image at brightness and contrast 127.
    EXPECT_EQ(oracle::Fnv1a(bmp.data(), bmp.size()), kBenchBmpFnv1a);
    const oracle::Bytes window = oracle::WindowImage(sim::BenchSensorImage(), {0, 0, 256, 360}, 127, 127);
    EXPECT_TRUE(std::vector<std::uint8_t>(bmp.begin(), bmp.end()) == oracle::Bmp(window, 256, 360));

    std::vector<unsigned char> raw(92160);
    ASSERT_EQ(dll.Call("LIVESCAN_GetFPRawData", 0, raw.data()), LIVESCAN_OK);
    EXPECT_TRUE(std::vector<std::uint8_t>(raw.begin(), raw.end()) == window);

    // The window and brightness change inside the open capture, with no new LIVESCAN_BeginCapture,
    // and the next image must already follow them. It takes 1078 + 5000 = 6078 bytes.
    ASSERT_EQ(dll.Call("LIVESCAN_SetCaptWindow", 0, 10, 20, 100, 50), LIVESCAN_OK);
    ASSERT_EQ(dll.Call("LIVESCAN_SetBright", 0, 90), LIVESCAN_OK);
    std::vector<unsigned char> small(1078 + 100 * 50);
    ASSERT_EQ(dll.Call("LIVESCAN_GetFPBmpData", 0, small.data()), LIVESCAN_OK);
    EXPECT_TRUE(
        std::vector<std::uint8_t>(small.begin(), small.end()) ==
        oracle::Bmp(oracle::WindowImage(sim::BenchSensorImage(), {10, 20, 100, 50}, 90, 127), 100, 50));

    EXPECT_EQ(dll.Call("LIVESCAN_EndCapture", 0), LIVESCAN_OK);
    // The same call fails in two ways: not begun while the library is still initialised, not
    // initialised once it is closed.
    EXPECT_EQ(dll.Call("LIVESCAN_GetFPRawData", 0, raw.data()), LIVESCAN_ERR_NOT_BEGUN);
    EXPECT_EQ(dll.Call("LIVESCAN_Close"), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetFPRawData", 0, raw.data()), LIVESCAN_ERR_NOT_INIT);
}

}  // namespace
}  // namespace kestrane::testing
