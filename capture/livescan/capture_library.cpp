/*
 * Keeps the state of the one scanner link and implements the calls that open, close and configure
 * it. Init opens the link and resets the settings, BeginCapture and EndCapture switch the
 * capturing flag, and the image calls read the window, levels and flags stored here. Apart from
 * opening and closing the link, these calls change memory only and send the scanner nothing
 * themselves. Most of them demand an open link first, so a closed library is reported before a bad
 * argument.
 */
#include "capture_library.h"

#include <cstdint>

#include "Kestrane.h"
#include "window_copy.h"

namespace kestrane {
namespace {

// Every open of the exports: the first scanner found on the USB-disk
// transport, 128-byte data packets.
constexpr std::int32_t kExportLinkPort = 1;
constexpr std::int32_t kExportLinkBaudMultiplier = 1;
constexpr std::int32_t kExportLinkPacketSizeCode = 2;
constexpr std::int32_t kExportLinkDeviceIndex = 0;

bool IsByteValue(int value) { return value >= 0 && value <= 255; }

}  // namespace

CaptureLibrary::~CaptureLibrary() { CloseScanner(); }

// The old link goes first, so a failed open leaves the library closed, not on its previous link.
bool CaptureLibrary::OpenScanner() {
    CloseScanner();
    return OpenLink(platform_, state_.g_link, LinkUsbDisk, kExportLinkPort, kExportLinkBaudMultiplier,
                    kExportLinkPacketSizeCode, kExportLinkDeviceIndex) == 0;
}

void CaptureLibrary::CloseScanner() { CloseLink(state_.g_link); }

// The link is tested before the flag because a failed reconnect during a capture drops the link
// and leaves g_capturing set.
CaptureState CaptureLibrary::State() const {
    if (!IsOpen()) return CaptureState::Closed;
    return state_.g_capturing ? CaptureState::Capturing : CaptureState::Ready;
}

// A failed Init leaves window, levels and capture flags as they were. After a successful one, a
// kept origin can push the full-size window out of the frame: with originX 10 it reaches 10
// columns too far, and captures are refused until SetCaptWindow sets a fitting one.
int CaptureLibrary::Init() {
    if (!OpenScanner()) {
        ReleaseBusy();
        state_.g_openedByInit = false;
        return LIVESCAN_ERR_NO_DEVICE;
    }
    ReleaseBusy();
    state_.g_openedByInit = true;
    // The window's origin is kept.
    state_.g_captureWindow.width = image::kFrameWidth;
    state_.g_captureWindow.height = image::kFrameHeight;
    state_.g_readyToBegin = true;
    state_.g_capturing = false;
    state_.g_brightness = LibraryState::kDefaultLevel;
    state_.g_contrast = LibraryState::kDefaultLevel;
    // With both flags down, whichever comes next, SetBufferEmpty or an image request, picks the
    // empty-buffer mode again.
    state_.g_emptyMode = false;
    state_.g_plainLatched = false;
    return LIVESCAN_OK;
}

int CaptureLibrary::Close() {
    if (!IsOpen()) {
        state_.g_openedByInit = false;
        return LIVESCAN_ERR_NOT_INIT;
    }
    CloseScanner();
    // The next capture allocates the frame again when it finds none.
    frame_.reset();
    state_.g_readyToBegin = true;
    state_.g_capturing = false;
    return LIVESCAN_OK;
}

int CaptureLibrary::GetVersion() {
    // Answered without the scanner, as opening here would replace the link that Init made.
    if (state_.g_openedByInit) return LIVESCAN_VERSION;
    // Opened for the call only; a link left open by an earlier failed call
    // is closed first, and the call ends without a link.
    const bool found = OpenScanner();
    CloseScanner();
    return found ? int{LIVESCAN_VERSION} : int{LIVESCAN_ERR_NO_DEVICE};
}

int CaptureLibrary::GetChannelCount() { return IsOpen() ? 1 : LIVESCAN_ERR_NOT_INIT; }

int CaptureLibrary::IsSupportSetup() { return IsOpen() ? LIVESCAN_OK : LIVESCAN_ERR_NOT_INIT; }

int CaptureLibrary::GetMaxImageSize(int /*channel*/, int* width, int* height) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    // Both pointers are checked before either is written, so a refused call changes nothing.
    if (width == nullptr || height == nullptr) return LIVESCAN_ERR_PARAM;
    *height = image::kFrameHeight;
    *width = image::kFrameWidth;
    return LIVESCAN_OK;
}

// Every channel number means the library's one channel.
int CaptureLibrary::SetBright(int /*channel*/, int value) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (!IsByteValue(value)) return LIVESCAN_ERR_PARAM;
    // Takes effect at the next capture that needs the tone table, which is rebuilt when its stored
    // levels differ from these.
    state_.g_brightness = value;
    return LIVESCAN_OK;
}

int CaptureLibrary::SetContrast(int /*channel*/, int value) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (!IsByteValue(value)) return LIVESCAN_ERR_PARAM;
    state_.g_contrast = value;
    return LIVESCAN_OK;
}

int CaptureLibrary::GetBright(int /*channel*/, int* value) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (value == nullptr) return LIVESCAN_ERR_PARAM;
    *value = state_.g_brightness;
    return LIVESCAN_OK;
}

int CaptureLibrary::GetContrast(int /*channel*/, int* value) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (value == nullptr) return LIVESCAN_ERR_PARAM;
    *value = state_.g_contrast;
    return LIVESCAN_OK;
}

int CaptureLibrary::GetCaptWindow(int /*channel*/, int* originX, int* originY, int* width, int* height) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (originX == nullptr || originY == nullptr || width == nullptr || height == nullptr) {
        return LIVESCAN_ERR_PARAM;
    }
    const CaptWindow& window = state_.g_captureWindow;
    *originX = window.originX;
    *originY = window.originY;
    *width = window.width;
    *height = window.height;
    return LIVESCAN_OK;
}

int CaptureLibrary::SetCaptWindow(int /*channel*/, int originX, int originY, int width, int height) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    const CaptWindow window{originX, originY, width, height};
    // Checked as a whole before storing, so a refused window leaves the old one in force.
    if (!image::FitsFrame(window)) return LIVESCAN_ERR_PARAM;
    state_.g_captureWindow = window;
    return LIVESCAN_OK;
}

int CaptureLibrary::BeginCapture(int /*channel*/) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    // A second begin is refused and the running capture session goes on.
    if (state_.g_capturing) return LIVESCAN_ERR_NOT_ENDED;
    state_.g_readyToBegin = false;
    state_.g_capturing = true;
    return LIVESCAN_OK;
}

int CaptureLibrary::EndCapture(int /*channel*/) {
    // An image call holds the same flag to its end, so capturing cannot be switched off in the
    // middle of it.
    BusyHold busy(state_);
    // An overlapping call leaves the flag to the call that holds it.
    if (!busy.held()) return LIVESCAN_ERR_END_BUSY;
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (!state_.g_capturing) return LIVESCAN_ERR_NOT_BEGUN;
    state_.g_readyToBegin = true;
    state_.g_capturing = false;
    return LIVESCAN_OK;
}

// Only notes a request, which the next capture that reads its image uses up. Called before the
// first image request after Init, it sets g_emptyMode, and that capture gives a uniform 0xFB image
// if no finger is found. Called after it, g_plainLatched is already set and the capture gives all
// 0x00, finger or not.
int CaptureLibrary::SetBufferEmpty(unsigned char* /*buffer*/, int /*length*/) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    if (!state_.g_plainLatched) state_.g_emptyMode = true;
    state_.g_emptyRequested = true;
    return LIVESCAN_OK;
}

// The dialog only checks a GAMMA value: nothing of it is kept or sent, and
// the call succeeds whatever the user did in it.
int CaptureLibrary::Setup(SettingsDialog& dialog) {
    if (!IsOpen()) return LIVESCAN_ERR_NOT_INIT;
    dialog.Run(*this);
    return LIVESCAN_OK;
}

// Here the range comes before the link: on a closed library 300 gives LIVESCAN_ERR_PARAM, while
// 200 gives LIVESCAN_ERR_NOT_INIT.
int CaptureLibrary::CheckGammaValue(int /*channel*/, int value) const {
    if (value > 255) return LIVESCAN_ERR_PARAM;
    return IsOpen() ? LIVESCAN_OK : LIVESCAN_ERR_NOT_INIT;
}

}  // namespace kestrane
