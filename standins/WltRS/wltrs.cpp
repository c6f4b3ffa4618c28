// Stand-in for the photo library WltRS.dll: GetBmp answers as scripted and notes each call as
// "path mode" lines.
#include <windows.h>

#include <cstring>
#include <string>

#include "load_events.h"

namespace {

int g_answer = 1;
std::string g_calls;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    standin::RecordLoadEvent(reason, "WltRS");
    return TRUE;
}

int __stdcall GetBmp(const char* photoPath, int mode) {
    g_calls += std::string(photoPath ? photoPath : "(null)") + " " + std::to_string(mode) + "\n";
    return g_answer;
}

void __stdcall Standin_SetGetBmpAnswer(int answer) { g_answer = answer; }

// Copies the call log, cut to fit and zero-terminated; returns the log's full length.
int __stdcall Standin_ReadGetBmpCalls(char* out, int size) {
    if (out && size > 0) {
        const size_t n = std::min(g_calls.size(), static_cast<size_t>(size - 1));
        std::memcpy(out, g_calls.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(g_calls.size());
}
}
