#include <windows.h>

#include "Quelmar.h"
#include "library.h"

extern "C" int QUELMAR_API SendReport(int type) {
    try {
        return quelmar::Library().SendReport(type);
    } catch (...) {
        return 0;
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        try {
            quelmar::Library().Detach();
        } catch (...) {
        }
    }
    return TRUE;
}
