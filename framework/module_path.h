#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace fw {

// The loaded module (program or library) whose image holds the address; nullptr when none does.
HMODULE ModuleOfAddress(const void* address);

// The module that this copy of the framework is linked into. The framework is linked statically, so a
// library that shows its own dialogs finds its own resources here, not the calling program's.
HMODULE CurrentModule();

// Full path of a loaded module (nullptr: the program). No value when the system call fails or the path
// does not fit the longest path the system allows.
std::optional<std::wstring> ModuleFileName(HMODULE module);

// The folder of a loaded module in its long-name form, without a trailing backslash. No value when any
// step fails, or when the path holds no backslash: callers append "\name" and must never land in the root
// of the current drive by accident.
std::optional<std::wstring> ModuleFolder(HMODULE module);

}  // namespace fw
