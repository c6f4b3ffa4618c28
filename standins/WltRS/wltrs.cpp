// Stand-in for the photo library WltRS.dll: GetBmp answers as scripted, notes each call as
// "path mode" lines and keeps the bytes of the photo file it was handed, as the real library reads
// them.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "copy_out.h"
#include "load_events.h"

namespace {

int g_answer = 1;
std::string g_calls;
bool g_photoFound = false;
std::string g_photo;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    standin::RecordLoadEvent(reason, "WltRS");
    return TRUE;
}

int __stdcall GetBmp(const char* photoPath, int mode) {
    g_calls += std::string(photoPath ? photoPath : "(null)") + " " + std::to_string(mode) + "\n";
    std::ifstream photo(photoPath ? photoPath : "", std::ios::binary);
    g_photoFound = photo.is_open();
    g_photo.assign(std::istreambuf_iterator<char>(photo), std::istreambuf_iterator<char>());
    return g_answer;
}

void __stdcall Standin_SetGetBmpAnswer(int answer) { g_answer = answer; }

// The call log.
int __stdcall Standin_ReadGetBmpCalls(char* out, int size) { return standin::CopyOut(g_calls, out, size); }

// The bytes of the photo file at the last call; -1 when there was no such file.
int __stdcall Standin_ReadGetBmpPhoto(char* out, int size) {
    return g_photoFound ? standin::CopyOut(g_photo, out, size) : -1;
}
}
