// Load and unload of Vossik.dll: the outside libraries come from the library's own folder and
// the load fails when one of them, or one of the reader functions, is missing.
#include <windows.h>

#include <optional>

#include "library.h"
#include "outside_libraries.h"

namespace vossik {
namespace {

class Win32Host final : public ReaderHost {
public:
    void Sleep(unsigned milliseconds) override { ::Sleep(milliseconds); }
};

SdtReaderCalls g_readerCalls;
Win32Host g_host;
ReaderContext g_reader{g_readerCalls, g_host};
std::optional<OutsideLibraries> g_libraries;
std::optional<LibraryPaths> g_paths;

std::optional<LibraryPaths> OwnPaths(HMODULE self) {
    wchar_t name[kPathCapacity];
    const DWORD length = GetModuleFileNameW(self, name, kPathCapacity);
    return MakeLibraryPaths(std::wstring_view(name, length));
}

BOOL Attach(HMODULE self) {
    g_reader.state = ConnectionState{};
    g_paths = OwnPaths(self);
    if (!g_paths) return FALSE;
    g_libraries = OutsideLibraries::Load(*g_paths);
    if (!g_libraries) return FALSE;
    g_readerCalls.Bind(&g_libraries->sdt());
    return TRUE;
}

void Detach(bool processExiting) {
    if (!g_libraries) return;
    if (processExiting) {
        g_libraries->Abandon();
    } else {
        g_libraries->Unload();
    }
    g_readerCalls.Bind(nullptr);
    g_libraries.reset();
}

}  // namespace

ReaderContext& Reader() { return g_reader; }

}  // namespace vossik

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    try {
        switch (reason) {
            case DLL_PROCESS_ATTACH:
                return vossik::Attach(self);
            case DLL_PROCESS_DETACH:
                vossik::Detach(reserved != nullptr);
                return TRUE;
            default:
                return TRUE;
        }
    } catch (...) {
        return FALSE;
    }
}
