// Load and unload of Vossik.dll: the outside libraries come from the library's own folder and
// the load fails when one of them, or one of the reader functions, is missing.
#include <windows.h>

#include <optional>
#include <string>

#include "card_photo.h"
#include "library.h"
#include "outside_libraries.h"

namespace vossik {
namespace {

std::optional<OutsideLibraries> g_libraries;
std::optional<LibraryPaths> g_paths;

// The photo library opens "zp.wlt" by an 8-bit path in the ANSI code page; a folder that this
// code page cannot spell, or a path that does not fit, cannot be handed to it.
std::optional<std::string> AnsiPath(const std::wstring& path) {
    char ansi[kPathCapacity];
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, ansi, sizeof ansi,
                                           nullptr, &lossy);
    if (length <= 0 || lossy) return std::nullopt;
    return std::string(ansi);
}

class Win32Host final : public ReaderHost {
public:
    void Sleep(unsigned milliseconds) override { ::Sleep(milliseconds); }

    std::filesystem::path OutputFolder() const override { return std::filesystem::path(g_paths->folder); }

    std::optional<int> GetBmp() override {
        using GetBmpFunction = int(__stdcall*)(const char* photoPath, int mode);
        const auto getBmp = reinterpret_cast<GetBmpFunction>(
            reinterpret_cast<void*>(GetProcAddress(g_libraries->wltrs(), "GetBmp")));
        if (!getBmp) return std::nullopt;
        const std::optional<std::string> path = AnsiPath(g_paths->photoRecord);
        if (!path) return 0;
        return getBmp(path->c_str(), 1);
    }
};

// The decoder fills the read's buffers, so their sizes must be the ones it works with.
static_assert(kCardPhotoRecordSize == kPhotoRecordBytes && kCardPhotoBmpSize == kPhotoBmpBytes);

SdtReaderCalls g_readerCalls;
Win32Host g_host;
ReaderContext g_reader{.reader = g_readerCalls, .host = g_host, .decodePhoto = DecodeCardPhoto};

std::optional<LibraryPaths> OwnPaths(HMODULE self) {
    wchar_t name[kPathCapacity];
    const DWORD length = GetModuleFileNameW(self, name, kPathCapacity);
    return MakeLibraryPaths(std::wstring_view(name, length));
}

BOOL Attach(HMODULE self) {
    g_reader.state = ConnectionState{};
    g_reader.card = CardFields{};
    g_reader.fingerprint = FingerprintStore{};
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
