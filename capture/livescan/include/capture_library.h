// The capture state of the library and the logic of its LIVESCAN_ exports.
// The shipped library keeps one CaptureLibrary for the whole process; tests
// build their own over a simulated platform.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "image_frame.h"
#include "scanner_link.h"
#include "settings_dialog.h"
#include "tone.h"
#include "window_copy.h"

namespace kestrane {

// The capture window of the one channel, inside the corrected frame: the
// image pipeline's window itself, so a capture hands it on as it is kept.
using CaptWindow = image::FrameWindow;

enum class CaptureState { Closed, Ready, Capturing };

// Process-wide state, values at load as given.
struct LibraryState {
    // Brightness and contrast after load and after every Init.
    static constexpr std::int32_t kDefaultLevel = 127;

    LinkHolder g_link;           // the open link; none when empty
    bool g_readyToBegin = true;  // always the negation of g_capturing
    bool g_capturing = false;
    bool g_openedByInit = false;  // GetVersion and GetDesc keep the link Init opened
    std::atomic<bool> g_busy = false;
    bool g_plainLatched = false;
    bool g_emptyMode = false;
    bool g_emptyRequested = false;
    std::int32_t g_brightness = kDefaultLevel;
    std::int32_t g_contrast = kDefaultLevel;
    CaptWindow g_captureWindow;
};

class CaptureLibrary {
public:
    explicit CaptureLibrary(ScannerPlatform& platform) : platform_(platform) {}
    CaptureLibrary(const CaptureLibrary&) = delete;
    CaptureLibrary& operator=(const CaptureLibrary&) = delete;
    ~CaptureLibrary();

    int BeginCapture(int channel);
    int Close();
    int EndCapture(int channel);
    int GetBright(int channel, int* value);
    int GetCaptWindow(int channel, int* originX, int* originY, int* width, int* height);
    int GetChannelCount();
    int GetContrast(int channel, int* value);
    int GetDesc(char* desc);
    int GetFPBmpData(int channel, unsigned char* bmp);
    int GetFPRawData(int channel, unsigned char* raw);
    int GetMaxImageSize(int channel, int* width, int* height);
    int GetVersion();
    int Init();
    int IsSupportSetup();
    int SetBright(int channel, int value);
    int SetBufferEmpty(unsigned char* buffer, int length);
    int SetCaptWindow(int channel, int originX, int originY, int width, int height);
    int SetContrast(int channel, int value);
    int Setup(SettingsDialog& dialog);
    // The settings dialog's check of a GAMMA value: range and open library.
    int CheckGammaValue(int channel, int value) const;

    CaptureState State() const;
    const LibraryState& state() const { return state_; }

private:
    // g_busy held for one call: taken in one step, released at the latest
    // when the call returns.
    class BusyHold {
    public:
        explicit BusyHold(LibraryState& state) : state_(state), held_(!state.g_busy.exchange(true)) {}
        ~BusyHold() { Release(); }
        BusyHold(const BusyHold&) = delete;
        BusyHold& operator=(const BusyHold&) = delete;
        bool held() const { return held_; }
        void Release() {
            if (held_) state_.g_busy = false;
            held_ = false;
        }

    private:
        LibraryState& state_;
        bool held_;
    };

    enum class ImageForm { Raw, Bmp };
    using FrameBuffer = std::array<std::uint8_t, image::kFrameBytes>;
    // The tone table of the brightness and contrast it was built for.
    struct CachedTone {
        CachedTone(int b, int c) : brightness(b), contrast(c), table(b, c) {}
        int brightness;
        int contrast;
        image::ToneTable table;
    };

    // One capture, handed out raw or as a BMP image.
    [[nodiscard]] int CaptureImage(int channel, unsigned char* out, ImageForm form);
    // The all-0x00 or all-0xFB image of the empty-buffer mode.
    [[nodiscard]] int HandOutUniformImage(unsigned char* out, ImageForm form, std::uint8_t value) const;
    // The tone table of the current brightness and contrast, built again only
    // when they have changed since the last capture.
    const image::ToneTable& CurrentTone();
    // After an unacknowledged trigger: the scanner is opened anew.
    [[nodiscard]] int Reconnect(BusyHold& busy);

    [[nodiscard]] bool IsOpen() const { return state_.g_link != nullptr; }
    // Opens the scanner into g_link, closing a link that is still there first.
    [[nodiscard]] bool OpenScanner();
    void CloseScanner();
    void ReleaseBusy() { state_.g_busy = false; }

    ScannerPlatform& platform_;
    LibraryState state_;
    // The frame of every capture: allocated at the first capture after the
    // library opened, released by Close.
    std::unique_ptr<FrameBuffer> frame_;
    std::optional<CachedTone> tone_;
};

}  // namespace kestrane
