// The exported LIVESCAN_ functions: each checks nothing itself, calls the
// process's one CaptureLibrary and lets no exception out.
#include "Kestrane.h"
#include "capture_library.h"
#include "error_info.h"
#include "export_guard.h"
#include "process_platform.h"
#include "settings_dialog.h"

// The cast in LIVESCAN_GetErrorInfo relies on this. It holds on Windows, where wchar_t has 2
// bytes, and stops the build where it has 4.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "LIVESCAN_GetErrorInfo writes UTF-16 into wchar_t");

namespace {

using kestrane::Guarded;

kestrane::CaptureLibrary& Library() {
    // Built by the first export that asks for it, not at load. C++ lets one thread do this while
    // others wait, and if the constructor throws, the next call tries again.
    static kestrane::CaptureLibrary library(kestrane::ProcessPlatform());
    return library;
}

}  // namespace

extern "C" {

int LIVESCAN_CALL LIVESCAN_BeginCapture(int channel) {
    // Library() is called inside the lambda, here and below, so that an exception from building
    // the library also becomes a result code. Capturing by reference is enough because Guarded
    // runs the lambda before it returns.
    return Guarded([&] { return Library().BeginCapture(channel); });
}

int LIVESCAN_CALL LIVESCAN_Close(void) {
    return Guarded([&] { return Library().Close(); });
}

int LIVESCAN_CALL LIVESCAN_EndCapture(int channel) {
    return Guarded([&] { return Library().EndCapture(channel); });
}

int LIVESCAN_CALL LIVESCAN_GetBright(int channel, int* value) {
    return Guarded([&] { return Library().GetBright(channel, value); });
}

int LIVESCAN_CALL LIVESCAN_GetCaptWindow(int channel, int* originX, int* originY, int* width, int* height) {
    return Guarded([&] { return Library().GetCaptWindow(channel, originX, originY, width, height); });
}

int LIVESCAN_CALL LIVESCAN_GetChannelCount(void) {
    return Guarded([&] { return Library().GetChannelCount(); });
}

int LIVESCAN_CALL LIVESCAN_GetContrast(int channel, int* value) {
    return Guarded([&] { return Library().GetContrast(channel, value); });
}

// The array size is a note to the caller only: the parameter is a plain pointer, and GetDesc is
// given no length.
int LIVESCAN_CALL LIVESCAN_GetDesc(char desc[LIVESCAN_DESC_SIZE]) {
    return Guarded([&] { return Library().GetDesc(desc); });
}

int LIVESCAN_CALL LIVESCAN_GetErrorInfo(int code, wchar_t text[LIVESCAN_ERROR_TEXT_UNITS]) {
    // Needs no CaptureLibrary, so error texts are available before Init and without building one.
    // The caller's buffer must hold LIVESCAN_ERROR_TEXT_UNITS units, since that size is assumed
    // here; a null buffer gives LIVESCAN_ERR_PARAM.
    return Guarded([&] {
        return kestrane::GetErrorInfo(code, reinterpret_cast<char16_t*>(text), LIVESCAN_ERROR_TEXT_UNITS);
    });
}

int LIVESCAN_CALL LIVESCAN_GetFPBmpData(int channel, unsigned char* bmp) {
    return Guarded([&] { return Library().GetFPBmpData(channel, bmp); });
}

int LIVESCAN_CALL LIVESCAN_GetFPRawData(int channel, unsigned char* raw) {
    return Guarded([&] { return Library().GetFPRawData(channel, raw); });
}

int LIVESCAN_CALL LIVESCAN_GetMaxImageSize(int channel, int* width, int* height) {
    return Guarded([&] { return Library().GetMaxImageSize(channel, width, height); });
}

int LIVESCAN_CALL LIVESCAN_GetVersion(void) {
    return Guarded([&] { return Library().GetVersion(); });
}

int LIVESCAN_CALL LIVESCAN_Init(void) {
    return Guarded([&] { return Library().Init(); });
}

int LIVESCAN_CALL LIVESCAN_IsSupportSetup(void) {
    return Guarded([&] { return Library().IsSupportSetup(); });
}

int LIVESCAN_CALL LIVESCAN_SetBright(int channel, int value) {
    return Guarded([&] { return Library().SetBright(channel, value); });
}

int LIVESCAN_CALL LIVESCAN_SetBufferEmpty(unsigned char* buffer, int length) {
    return Guarded([&] { return Library().SetBufferEmpty(buffer, length); });
}

int LIVESCAN_CALL LIVESCAN_SetCaptWindow(int channel, int originX, int originY, int width, int height) {
    return Guarded([&] { return Library().SetCaptWindow(channel, originX, originY, width, height); });
}

int LIVESCAN_CALL LIVESCAN_SetContrast(int channel, int value) {
    return Guarded([&] { return Library().SetContrast(channel, value); });
}

int LIVESCAN_CALL LIVESCAN_Setup(void) {
    // The dialog is fetched inside the guard too, so a failure to build it comes back as a result
    // code.
    return Guarded([&] { return Library().Setup(kestrane::ProcessSettingsDialog()); });
}

}  // extern "C"
