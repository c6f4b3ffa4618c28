// A scripted stand-in of the capture library for the test program's tests: the exports that the program
// binds, with the capture library's states (open, capture begun) and result codes, answering what the
// test's script says and logging every call. Its images are drawn, not captured.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Kestrane.h"
#include "call_log.h"
#include "error_info.h"
#include "standin_image.h"

namespace {

bool g_open = false;
bool g_capturing = false;
int g_captureNumber = 0;

// Logs the call; the script's answer for it, if any.
bool Scripted(const char* name, const std::string& arguments, int& result) {
    standin::LogCall(arguments.empty() ? name : std::string(name) + " " + arguments);
    if (const auto answer = standin::ProcessScript().Answer(name)) {
        result = static_cast<int>(*answer);
        return true;
    }
    return false;
}

// The state an image read needs; LIVESCAN_OK when it may go on.
int ImageState() {
    if (!g_open) {
        return LIVESCAN_ERR_NOT_INIT;
    }
    return g_capturing ? LIVESCAN_OK : LIVESCAN_ERR_NOT_BEGUN;
}

}  // namespace

extern "C" {

int LIVESCAN_CALL LIVESCAN_Init() {
    int result = 0;
    if (Scripted("LIVESCAN_Init", "", result)) {
        g_open = false;
        return result;
    }
    g_open = true;
    g_capturing = false;
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_Close() {
    int result = 0;
    if (Scripted("LIVESCAN_Close", "", result)) {
        return result;
    }
    if (!g_open) {
        return LIVESCAN_ERR_NOT_INIT;
    }
    g_open = false;
    g_capturing = false;
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_GetChannelCount() {
    int result = 0;
    if (Scripted("LIVESCAN_GetChannelCount", "", result)) {
        return result;
    }
    return g_open ? 1 : LIVESCAN_ERR_NOT_INIT;
}

int LIVESCAN_CALL LIVESCAN_GetMaxImageSize(int channel, int* width, int* height) {
    int result = 0;
    if (Scripted("LIVESCAN_GetMaxImageSize", std::to_string(channel), result)) {
        return result;
    }
    if (!g_open) {
        return LIVESCAN_ERR_NOT_INIT;
    }
    *width = standin::kImageWidth;
    *height = standin::kImageHeight;
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_BeginCapture(int channel) {
    int result = 0;
    if (Scripted("LIVESCAN_BeginCapture", std::to_string(channel), result)) {
        return result;
    }
    if (!g_open) {
        return LIVESCAN_ERR_NOT_INIT;
    }
    if (g_capturing) {
        return LIVESCAN_ERR_NOT_ENDED;
    }
    g_capturing = true;
    ++g_captureNumber;
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_GetFPBmpData(int channel, unsigned char* bmp) {
    int result = 0;
    if (Scripted("LIVESCAN_GetFPBmpData", std::to_string(channel), result)) {
        return result;
    }
    if ((result = ImageState()) != LIVESCAN_OK) {
        return result;
    }
    const auto image =
        standin::GreyBmp(standin::FingerImage(g_captureNumber), standin::kImageWidth, standin::kImageHeight);
    std::copy(image.begin(), image.end(), bmp);
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_GetFPRawData(int channel, unsigned char* raw) {
    int result = 0;
    if (Scripted("LIVESCAN_GetFPRawData", std::to_string(channel), result)) {
        return result;
    }
    if ((result = ImageState()) != LIVESCAN_OK) {
        return result;
    }
    const auto image = standin::FingerImage(g_captureNumber);
    std::copy(image.begin(), image.end(), raw);
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_EndCapture(int channel) {
    int result = 0;
    if (Scripted("LIVESCAN_EndCapture", std::to_string(channel), result)) {
        return result;
    }
    if ((result = ImageState()) != LIVESCAN_OK) {
        return result;
    }
    g_capturing = false;
    return LIVESCAN_OK;
}

int LIVESCAN_CALL LIVESCAN_GetErrorInfo(int code, wchar_t text[LIVESCAN_ERROR_TEXT_UNITS]) {
    int result = 0;
    if (Scripted("LIVESCAN_GetErrorInfo", std::to_string(code), result)) {
        return result;
    }
    // The capture library's own texts, so the dialog shows what integrators see.
    return kestrane::GetErrorInfo(code, reinterpret_cast<char16_t*>(text), LIVESCAN_ERROR_TEXT_UNITS);
}

int LIVESCAN_CALL LIVESCAN_GetDesc(char desc[LIVESCAN_DESC_SIZE]) {
    int result = 0;
    if (Scripted("LIVESCAN_GetDesc", "", result)) {
        return result;
    }
    for (int i = 0; i < LIVESCAN_DESC_SIZE; ++i) {
        desc[i] = static_cast<char>(i * 7);
    }
    desc[0] = 59;
    return LIVESCAN_OK;
}

}  // extern "C"
