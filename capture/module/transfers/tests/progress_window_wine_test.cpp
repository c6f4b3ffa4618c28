// The progress of a block download as a window procedure receives it: the
// download over the simulated USB disk, the messages sent to a real window.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "module_downloads.h"
#include "module_progress_window.h"
#include "transfer_bench.h"

namespace kestrane::test {
namespace {

// In a progress message wParam carries the percentage; Percents() expects lParam to be 0.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because a window procedure is a plain function with no access to the fixture. SetUp
// empties it, so one test's messages do not count in the next.
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages must reach DefWindowProcA: answering WM_NCCREATE with 0, for example, would
    // make CreateWindowA fail.
    if (message == WM_USER + 2) {
        g_received.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "LanrikProgressTest";
        // The result is not checked because the class outlives each test. When a later SetUp
        // registers the name again the call fails, and the window is created from the first
        // registration.
        RegisterClassA(&windowClass);
        window_ = CreateWindowA("LanrikProgressTest", "progress", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        g_received.clear();
    }
    void TearDown() override { DestroyWindow(window_); }

    std::vector<WPARAM> Percents() const {
        std::vector<WPARAM> percents;
        for (const Received& r : g_received) {
            EXPECT_EQ(r.lParam, 0);
            percents.push_back(r.wParam);
        }
        return percents;
    }

    HWND window_ = nullptr;
};

TEST_F(ProgressWindowTest, DownloadReportsEachChunk) {
    ModuleOnLink on(LinkUsbDisk);
    const auto data = Pattern(4097, 3);
    WindowProgress window(window_);
    EXPECT_EQ(CmdDownload28(on.link(), kModuleAddress, 0, data.data(), 4097, 0, &window), 0);
    // The length is one byte past 4096, which keeps the last step visible: 4096 * 100 / 4097
    // rounds down to 99, and the final byte brings it to 100.
    EXPECT_EQ(Percents(), (std::vector<WPARAM>{99, 100}));
    EXPECT_EQ(on.module().DownloadSink(), data);
}

TEST_F(ProgressWindowTest, SimulatedProgress) {
    sim::SimScannerWorld world;
    WindowProgress window(window_);
    EXPECT_EQ(SimulateProgress(world, &window, 1), 0);
    // Zero is expected twice, once here and once from the loop's first pass, so the list is 0, 0,
    // 5, 10 up to 100: 22 messages.
    std::vector<WPARAM> expected{0};
    for (WPARAM p = 0; p <= 100; p += 5) expected.push_back(p);
    EXPECT_EQ(Percents(), expected);
}

}  // namespace
}  // namespace kestrane::test
