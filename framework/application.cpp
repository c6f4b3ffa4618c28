#include "application.h"

#include "module_path.h"

namespace fw {
namespace {

CApplication* g_application = nullptr;

}  // namespace

CApplication::CApplication() : m_instance(CurrentModule()) { g_application = this; }

CApplication::~CApplication() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

CApplication* CApplication::Current() { return g_application; }

BOOL CApplication::InitInstance() { return TRUE; }

std::wstring ApplicationName() {
    const std::optional<std::wstring> path =
        ModuleFileName(g_application != nullptr ? g_application->Instance() : nullptr);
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
