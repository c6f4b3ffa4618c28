// The image and description exports: one capture (trigger, frame, geometry,
// finger test, window through the tone map) handed out raw or as a BMP image,
// and the scanner's four description pages.
#include <algorithm>
#include <array>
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

using FrameBuffer = std::array<std::uint8_t, image::kFrameBytes>;
static_assert(image::kFrameBytes == kImageReadBytes);

// What the image of a capture holds when no finger lies on the sensor, and
// the plain image of the empty-buffer mode.
constexpr std::uint8_t kNoFingerValue = 0xFB;
constexpr std::uint8_t kPlainEmptyValue = 0x00;
// The wait after a reconnect that found no scanner.
constexpr std::uint32_t kReconnectFailedWaitMs = 100;
// Byte 0 of every description handed out: the scanner type.
constexpr char kScannerType = 59;

// The frame and the work image are too large for the caller's stack; an
// allocation that fails is reported, not thrown.
std::unique_ptr<FrameBuffer> AllocateFrame() {
    return std::unique_ptr<FrameBuffer>(new (std::nothrow) FrameBuffer{});
}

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
    BusyHold busy(state_);
    if (!busy.held()) return LIVESCAN_ERR_BUSY;
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (!state_.g_capturing) return LIVESCAN_ERR_NOT_BEGUN;

    // Init keeps the origin and resets the size, so the window may leave the
    // frame: such a capture is refused before the scanner is touched.
    const CaptWindow& w = state_.g_captureWindow;
    const image::FrameWindow window{w.originX, w.originY, w.width, w.height};
    if (out == nullptr || !image::FitsFrame(window)) return LIVESCAN_ERR_PARAM;

    const auto frame = AllocateFrame();
    const auto work = form == ImageForm::Bmp ? AllocateFrame() : nullptr;
    if (frame == nullptr || (form == ImageForm::Bmp && work == nullptr)) return LIVESCAN_ERR_MEMORY;

    if (TriggerCapture(state_.g_link.get(), channel) != LIVESCAN_OK) return Reconnect(busy);

    // The raw buffer holds a whole frame whatever the window.
    const std::span<std::uint8_t> image = form == ImageForm::Raw
                                              ? std::span<std::uint8_t>(out, image::kFrameBytes)
                                              : std::span<std::uint8_t>(*work);
    if (form == ImageForm::Raw) std::fill(image.begin(), image.end(), std::uint8_t{0});

    if (ReadImage(state_.g_link.get(), channel, *frame) != LIVESCAN_OK) return LIVESCAN_ERR_DEVICE_IO;
    image::CorrectGeometry(*frame);
    image::CopyRowTwoOverTopRows(*frame);
    const bool finger = image::IsFingerPresent(*frame);

    bool filled = false;
    if (state_.g_emptyRequested) {
        state_.g_emptyRequested = false;
        if (state_.g_plainLatched) {
            std::fill(image.begin(), image.end(), kPlainEmptyValue);
            filled = true;
        } else if (state_.g_emptyMode && !finger) {
            std::fill(image.begin(), image.end(), kNoFingerValue);
            filled = true;
        }
    }
    if (!filled) {
        if (!finger) frame->fill(kNoFingerValue);
        image::CopyToneMappedWindow(*frame, window, image::ToneTable(state_.g_brightness, state_.g_contrast),
                                    image);
    }
    busy.Release();

    if (form == ImageForm::Bmp) {
        const std::size_t bmpBytes = image::GreyBmpBytes(window.width, window.height);
        image::BuildGreyBmp(std::span<std::uint8_t>(out, bmpBytes), image, window.width, window.height);
    }
    return LIVESCAN_OK;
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
