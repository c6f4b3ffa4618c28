// The image and description exports: one capture (trigger, frame, geometry,
// finger test, window through the tone map) handed out raw or as a BMP image
// written straight from the frame, and the scanner's four description pages.
#include <algorithm>
#include <memory>
#include <new>
#include <span>

#include "Kestrane.h"
#include "capture_commands.h"
#include "capture_library.h"
#include "finger_presence.h"
#include "geometry.h"
#include "grey_bmp.h"
#include "window_copy.h"

namespace kestrane {
namespace {

static_assert(image::kFrameBytes == kImageReadBytes);

// What the image of a capture holds when no finger lies on the sensor, and
// the plain image of the empty-buffer mode.
constexpr std::uint8_t kNoFingerValue = 0xFB;
constexpr std::uint8_t kPlainEmptyValue = 0x00;
// The wait after a reconnect that found no scanner.
constexpr std::uint32_t kReconnectFailedWaitMs = 100;
// Byte 0 of every description handed out: the scanner type.
constexpr char kScannerType = 59;

}  // namespace

int CaptureLibrary::GetFPRawData(int channel, unsigned char* raw) {
    return CaptureImage(channel, raw, ImageForm::Raw);
}

int CaptureLibrary::GetFPBmpData(int channel, unsigned char* bmp) {
    return CaptureImage(channel, bmp, ImageForm::Bmp);
}

int CaptureLibrary::Reconnect(BusyHold& busy) {
    if (!OpenScanner()) {
        // The library stays closed until the next Init.
        busy.Release();
        platform_.Sleep(kReconnectFailedWaitMs);
    }
    return LIVESCAN_ERR_CAPTURE;
}

int CaptureLibrary::CaptureImage(int channel, unsigned char* out, ImageForm form) {
    // The first image request after Init decides the empty-buffer mode, also
    // when it then fails.
    if (!state_.g_emptyMode) state_.g_plainLatched = true;
    // Held to the end, the BMP image included: the frame and the tone table
    // are the library's own.
    BusyHold busy(state_);
    if (!busy.held()) return LIVESCAN_ERR_BUSY;
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (!state_.g_capturing) return LIVESCAN_ERR_NOT_BEGUN;

    // Init keeps the origin and resets the size, so the window may leave the
    // frame: such a capture is refused before the scanner is touched.
    const CaptWindow& window = state_.g_captureWindow;
    if (out == nullptr || !image::FitsFrame(window)) return LIVESCAN_ERR_PARAM;

    // One frame per open library, too large for the caller's stack; not
    // cleared here, as the image read clears it. A failed allocation is
    // reported, not thrown, and tried again by the next capture.
    if (frame_ == nullptr) frame_.reset(new (std::nothrow) FrameBuffer);
    if (frame_ == nullptr) return LIVESCAN_ERR_MEMORY;
    FrameBuffer& frame = *frame_;

    if (TriggerCapture(state_.g_link.get(), channel) != LIVESCAN_OK) return Reconnect(busy);

    // The raw buffer holds a whole frame whatever the window; the BMP buffer
    // is not touched before its image is written.
    const std::span<std::uint8_t> raw(out, image::kFrameBytes);
    if (form == ImageForm::Raw) std::fill(raw.begin(), raw.end(), std::uint8_t{0});

    if (ReadImage(state_.g_link.get(), channel, frame) != LIVESCAN_OK) return LIVESCAN_ERR_DEVICE_IO;
    image::CorrectGeometry(frame);
    image::CopyRowTwoOverTopRows(frame);
    const bool finger = image::IsFingerPresent(frame);

    if (state_.g_emptyRequested) {
        state_.g_emptyRequested = false;
        if (state_.g_plainLatched) return HandOutUniformImage(out, form, kPlainEmptyValue);
        if (state_.g_emptyMode && !finger) return HandOutUniformImage(out, form, kNoFingerValue);
    }
    if (!finger) frame.fill(kNoFingerValue);
    const image::ToneTable& tone = CurrentTone();
    // The window was checked above, so neither can fail.
    if (form == ImageForm::Raw) {
        return image::CopyToneMappedWindow(frame, window, tone, image::WindowRows::kFlipped, raw)
                   ? LIVESCAN_OK
                   : LIVESCAN_ERR_PARAM;
    }
    const std::span<std::uint8_t> bmp(out, image::GreyBmpBytes(window.width, window.height));
    return image::BuildToneMappedBmp(bmp, frame, window, tone) == 1 ? LIVESCAN_OK : LIVESCAN_ERR_PARAM;
}

int CaptureLibrary::HandOutUniformImage(unsigned char* out, ImageForm form, std::uint8_t value) const {
    if (form == ImageForm::Raw) {
        // Whatever the window, as the raw buffer holds a whole frame.
        std::fill_n(out, image::kFrameBytes, value);
        return LIVESCAN_OK;
    }
    const CaptWindow& window = state_.g_captureWindow;
    const std::span<std::uint8_t> bmp(out, image::GreyBmpBytes(window.width, window.height));
    image::WriteGreyBmpHeader(bmp.first<image::kGreyBmpHeaderBytes>(), window.width, window.height);
    std::fill(bmp.begin() + image::kGreyBmpHeaderBytes, bmp.end(), value);
    return LIVESCAN_OK;
}

const image::ToneTable& CaptureLibrary::CurrentTone() {
    if (!tone_ || tone_->brightness != state_.g_brightness || tone_->contrast != state_.g_contrast)
        tone_.emplace(state_.g_brightness, state_.g_contrast);
    return tone_->table;
}

int CaptureLibrary::GetDesc(char* desc) {
    if (desc == nullptr) return LIVESCAN_ERR_PARAM;
    BusyHold busy(state_);
    if (!busy.held()) return LIVESCAN_ERR_BUSY;
    if (!IsOpen() && !OpenScanner()) return LIVESCAN_ERR_NO_DEVICE;

    // A failed page leaves the pages before it in desc and the link open.
    const auto pages =
        std::span<std::uint8_t, kDeviceDescBytes>(reinterpret_cast<std::uint8_t*>(desc), kDeviceDescBytes);
    if (ReadDescPages(state_.g_link.get(), pages) != LIVESCAN_OK) return LIVESCAN_ERR_DEVICE_IO;

    if (!state_.g_openedByInit) CloseScanner();
    desc[0] = kScannerType;
    return LIVESCAN_OK;
}

}  // namespace kestrane
