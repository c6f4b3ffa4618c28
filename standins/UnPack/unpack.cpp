// Stand-in for UnPack.dll: nothing of it is called; it only notes its load and unload.
#include <windows.h>

#include "load_events.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    standin::RecordLoadEvent(reason, "UnPack");
    return TRUE;
}
