#include "application.h"

#include "module_path.h"

namespace fw {
namespace {

CApplication* g_application = nullptr;

}  // namespace

CApplication::CApplication() { g_application = this; }

CApplication::~CApplication() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

CApplication* CApplication::Current() { return g_application; }

BOOL CApplication::InitInstance() { return TRUE; }

std::wstring ProgramName() {
    const std::optional<std::wstring> path = ModuleFileName(nullptr);
    if (!path) {
        return std::wstring();
    }
    const size_t slash = path->find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? *path : path->substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) {
        name.resize(dot);
    }
    return name;
}

}  // namespace fw

// The program's entry point (linked with -municode): the application object was built by the run-time
// start-up before this runs.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    fw::CApplication* application = fw::CApplication::Current();
    if (application == nullptr) {
        return 1;
    }
    application->Attach(instance);
    application->InitInstance();
    return 0;
}
