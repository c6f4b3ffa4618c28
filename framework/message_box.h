#pragma once

#include <windows.h>

#include <string>

namespace fw {

// A message box owned by `owner`, captioned with the program's name.
int OwnedMessageBox(HWND owner, const std::wstring& text, UINT type = MB_OK);

// A message box owned by the application's main window, captioned with the program's name.
int AppMessageBox(const std::wstring& text, UINT type = MB_OK);

}  // namespace fw
