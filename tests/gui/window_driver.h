#pragma once

// Drives dialogs of a process under Wine and Xvfb as a person would: finds a dialog or message box, clicks a
// button and waits for its handler, reads each message box and closes it with OK.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lanrik::gui {

// How long any one step may take before the driver gives up on it.
inline constexpr DWORD kPatienceMs = 30000;

std::wstring ClassOf(HWND window);
std::wstring WindowText(HWND window);

// A shown window of the dialog class (dialogs and message boxes) that belongs to the process, to the thread
// when one is named, with the caption when one is named, and that is not `exclude`.
struct DialogSearch {
    DWORD process = GetCurrentProcessId();
    DWORD thread = 0;
    const wchar_t* caption = nullptr;
    HWND exclude = nullptr;
};
HWND FindDialog(const DialogSearch& search);
// FindDialog, tried until a dialog is found or the patience runs out.
HWND WaitForDialog(const DialogSearch& search, DWORD patienceMs = kPatienceMs);

struct MessageBoxSeen {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
};
// Reads a message box, closes it with OK and waits until it is gone.
MessageBoxSeen TakeMessageBox(HWND box);

// Clicks the button from a thread of its own and returns when its handler has run to its end; meanwhile
// every message box that findBox finds is taken, in the order they came.
std::vector<MessageBoxSeen> ClickTakingMessages(HWND button, const std::function<HWND()>& findBox);

// Returns when the window's thread has handled everything sent to it before.
void Settle(HWND window);

// Saves a picture of the whole screen as PNG under the build folder's screenshots/.
void SaveScreenshot(const std::wstring& name);

// Windows path of a file that the build names by its Unix path.
std::wstring FromUnixPath(const char* path);

}  // namespace lanrik::gui
