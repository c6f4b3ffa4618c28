// The module image drawn into a real window, read back from the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "module_image.h"
#include "module_image_window.h"
#include "performance_counter.h"

namespace kestrane::module {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ImageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"module image", WS_POPUP | WS_VISIBLE, 0, 0, 320,
                                  320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        UpdateWindow(window_);
        Pump();
    }
    void TearDown() override { DestroyWindow(window_); }

    static void Pump() {
        MSG message;
        for (int i = 0; i < 20; ++i) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            Sleep(10);
        }
    }

    // What the window shows at a point of its client area.
    COLORREF WindowPixel(int x, int y) const {
        const HDC dc = GetDC(window_);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        return colour;
    }

    HWND window_ = nullptr;
};

// Closes the first message box of this process owned by `owner` (other GUI
// tests may show theirs on the same desktop) and remembers its texts.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(HWND owner)
        : thread_([this, owner] {
              for (int i = 0; i < 500 && !stop_; ++i) {
                  if (HWND box = OwnedMessageBox(owner)) {
                      char text[128] = {};
                      GetWindowTextA(box, text, sizeof text);
                      caption_ = text;
                      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                      message_ = text;
                      PostMessageA(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(10);
              }
          }) {}
    ~MessageBoxWatcher() { Stop(); }
    std::string Caption() {
        Stop();
        return caption_;
    }
    std::string Message() {
        Stop();
        return message_;
    }

private:
    static HWND OwnedMessageBox(HWND owner) {
        for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", nullptr); box != nullptr;
             box = FindWindowExA(nullptr, box, "#32770", nullptr)) {
            if (GetWindow(box, GW_OWNER) == owner) return box;
        }
        return nullptr;
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::atomic<bool> stop_ = false;
    std::string caption_;
    std::string message_;
    std::thread thread_;
};

TEST_F(ImageWindow, ShowsTheModuleImageTopRowFirst) {
    Bytes image(kModuleImageBytes);
    for (int y = 0; y < kModuleImageHeight; ++y) {
        for (int x = 0; x < kModuleImageWidth; ++x)
            image[y * 256 + x] = static_cast<std::uint8_t>(y < 144 ? x : 255 - x);
    }
    ASSERT_EQ(ShowImage(window_, image.data()), 0);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{100, 10}, std::pair{255, 143}, std::pair{0, 144}, std::pair{200, 287}}) {
        const int v = image[y * 256 + x];
        EXPECT_EQ(WindowPixel(x, y), RGB(v, v, v)) << x << "," << y;
    }
}

// A BMP file image without a colour table.
Bytes Bmp(int width, int height, int bits, const Bytes& pixels) {
    Bytes b(54 + pixels.size());
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, bits, 2);
    std::copy(pixels.begin(), pixels.end(), b.begin() + 54);
    return b;
}

TEST_F(ImageWindow, DrawsA24BitImageWithoutAPalette) {
    // Two rows of two pixels, bottom row first, blue-green-red, rows padded to 8 bytes.
    const Bytes pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    const Bytes bmp = Bmp(2, 2, 24, pixels);
    ASSERT_EQ(DrawBmpInWindow(window_, bmp.data(), bmp.size(), 2, 2), 1);
    EXPECT_EQ(WindowPixel(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(WindowPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(WindowPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(WindowPixel(1, 0), RGB(255, 255, 255));
}

TEST_F(ImageWindow, RefusesWhatItCannotDraw) {
    {
        const Bytes bmp = Bmp(2, 2, 16, Bytes(8, 0));
        MessageBoxWatcher watcher(window_);
        EXPECT_EQ(DrawBmpInWindow(window_, bmp.data(), bmp.size(), 2, 2), 0);
        EXPECT_EQ(watcher.Caption(), "Error Message");
        EXPECT_EQ(watcher.Message(), "Invalid color numbers!");
    }
    // A header that claims more rows than the buffer holds is not drawn, and
    // ShowImage without an image reports an invalid image.
    Bytes truncated = Bmp(2, 2, 24, Bytes(16, 0));
    truncated[22] = 100;
    EXPECT_EQ(DrawBmpInWindow(window_, truncated.data(), truncated.size(), 2, 2), 0);
    EXPECT_EQ(ShowImage(window_, nullptr), 21);
}

TEST(PerformanceCounterWait, WaitsAtLeastTheTime) {
    PerformanceCounter counter;
    ASSERT_GT(counter.Frequency(), 0);
    const std::int64_t start = counter.Now();
    WaitMicroseconds(counter, 2000);
    EXPECT_GE((counter.Now() - start) * 1000000 / counter.Frequency(), 2000);
}

}  // namespace
}  // namespace kestrane::module
