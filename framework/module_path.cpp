#include "module_path.h"

#include <vector>

namespace fw {
namespace {

// The longest path that the wide path functions accept.
constexpr DWORD kLongestPath = 32768;

// Runs a path conversion that answers the needed size (terminator included) when the buffer is too small.
template <typename Convert>
std::optional<std::wstring> ConvertPath(const std::wstring& path, Convert convert) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = convert(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        if (length > kLongestPath) {
            return std::nullopt;
        }
        buffer.resize(length);
    }
}

}  // namespace

HMODULE ModuleOfAddress(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module)) {
        return nullptr;
    }
    return module;
}

HMODULE CurrentModule() {
    // Any object of this copy lies in the image it is linked into.
    static const char kAnchor = 0;
    return ModuleOfAddress(&kAnchor);
}

std::optional<std::wstring> ModuleFileName(HMODULE module) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A full buffer means the path was cut short.
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        if (buffer.size() >= kLongestPath) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::wstring> ModuleFolder(HMODULE module) {
    const std::optional<std::wstring> path = ModuleFileName(module);
    if (!path) {
        return std::nullopt;
    }
    const std::optional<std::wstring> shortPath = ConvertPath(*path, GetShortPathNameW);
    if (!shortPath) {
        return std::nullopt;
    }
    const std::optional<std::wstring> longPath = ConvertPath(*shortPath, GetLongPathNameW);
    if (!longPath) {
        return std::nullopt;
    }
    const size_t slash = longPath->find_last_of(L'\\');
    if (slash == std::wstring::npos || slash == 0) {
        return std::nullopt;
    }
    return longPath->substr(0, slash);
}

}  // namespace fw
