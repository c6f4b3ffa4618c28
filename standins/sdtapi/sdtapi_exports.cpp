// Stand-in for the reader interface library: the reader functions over one simulated reader,
// and Standin_ functions through which a test scripts it and reads its call log.
#include <windows.h>

#include "copy_out.h"
#include "load_events.h"
#include "simulated_reader.h"

namespace {

standin::SimulatedReader g_reader;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    standin::RecordLoadEvent(reason, "sdtapi");
    return TRUE;
}

int __stdcall SDT_OpenPort(int port) { return g_reader.OpenPort(port); }
int __stdcall SDT_ClosePort(int port) { return g_reader.ClosePort(port); }
int __stdcall SDT_GetSAMID(int port, unsigned char* samId, int last) {
    return g_reader.GetSamId(port, samId, last);
}
int __stdcall SDT_StartFindIDCard(int port, unsigned char* scratch, int last) {
    return g_reader.StartFindIdCard(port, scratch, last);
}
int __stdcall SDT_SelectIDCard(int port, unsigned char* scratch, int last) {
    return g_reader.SelectIdCard(port, scratch, last);
}
int __stdcall SDT_ReadBaseMsg(int port, unsigned char* text, unsigned* textLength, unsigned char* photo,
                              unsigned* photoLength, int last) {
    return g_reader.ReadBaseMsg(port, text, textLength, photo, photoLength, last);
}
int __stdcall SDT_ReadBaseFPMsg(int port, unsigned char* text, unsigned* textLength, unsigned char* photo,
                                unsigned* photoLength, unsigned char* fingerprint,
                                unsigned* fingerprintLength, int last) {
    return g_reader.ReadBaseFpMsg(port, text, textLength, photo, photoLength, fingerprint, fingerprintLength,
                                  last);
}

void __stdcall Standin_Reset() { g_reader.Reset(); }
int __stdcall Standin_SetAnswer(const char* function, int answer) {
    return g_reader.SetAnswer(function, answer);
}
void __stdcall Standin_SetCardPresent(int present) { g_reader.SetCardPresent(present != 0); }
void __stdcall Standin_SetSamId(const unsigned char* raw) { g_reader.SetSamId(raw); }
void __stdcall Standin_SetText(const unsigned char* text) { g_reader.SetText(text); }
void __stdcall Standin_SetPhoto(const unsigned char* photo) { g_reader.SetPhoto(photo); }
void __stdcall Standin_SetFingerprint(const unsigned char* bytes, unsigned length) {
    g_reader.SetFingerprint(bytes, length);
}
void __stdcall Standin_SetReportedLengths(unsigned text, unsigned photo, unsigned fingerprint) {
    g_reader.SetReportedLengths(text, photo, fingerprint);
}
void __stdcall Standin_SetSpill(unsigned bytes) { g_reader.SetSpill(bytes); }
int __stdcall Standin_OpenPortCount() { return static_cast<int>(g_reader.OpenPorts().size()); }

// The call log.
int __stdcall Standin_ReadLog(char* out, int size) { return standin::CopyOut(g_reader.Log(), out, size); }
}
