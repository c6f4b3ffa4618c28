#include "window_driver.h"

#include <atomic>
#include <thread>

namespace lanrik::gui {
namespace {

constexpr int kMessageBoxTextId = 0xFFFF;

BOOL CALLBACK MatchDialog(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<std::pair<const DialogSearch*, HWND>*>(context);
    const DialogSearch& want = *search->first;
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (process != want.process || (want.thread != 0 && thread != want.thread) || window == want.exclude ||
        ClassOf(window) != L"#32770" || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (want.caption != nullptr && WindowText(window) != want.caption) {
        return TRUE;
    }
    search->second = window;
    return FALSE;
}

}  // namespace

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND FindDialog(const DialogSearch& search) {
    std::pair<const DialogSearch*, HWND> context{&search, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&context));
    return context.second;
}

HWND WaitForDialog(const DialogSearch& search, DWORD patienceMs) {
    const DWORD deadline = GetTickCount() + patienceMs;
    for (;;) {
        if (const HWND found = FindDialog(search)) {
            return found;
        }
        if (GetTickCount() >= deadline) {
            return nullptr;
        }
        Sleep(10);
    }
}

MessageBoxSeen TakeMessageBox(HWND box) {
    MessageBoxSeen seen{WindowText(box), WindowText(GetDlgItem(box, kMessageBoxTextId)),
                        GetWindow(box, GW_OWNER)};
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const DWORD deadline = GetTickCount() + kPatienceMs;
    while (IsWindow(box) && IsWindowVisible(box) && GetTickCount() < deadline) {
        Sleep(10);
    }
    return seen;
}

std::vector<MessageBoxSeen> ClickTakingMessages(HWND button, const std::function<HWND()>& findBox) {
    std::vector<MessageBoxSeen> messages;
    // Sent from a thread of its own: the send returns only when the handler has run to its end, while
    // this thread reads and closes every message box the handler shows on the way. No guess at how
    // long a handler may take between two boxes.
    std::atomic<bool> handled{false};
    std::thread click([button, &handled] {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, kPatienceMs, &answer);
        handled = true;
    });
    while (!handled) {
        if (const HWND box = findBox()) {
            messages.push_back(TakeMessageBox(box));
        } else {
            Sleep(10);
        }
    }
    click.join();
    return messages;
}

void Settle(HWND window) {
    if (window != nullptr) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &answer);
    }
}

std::wstring FromUnixPath(const char* path) {
    std::wstring result = L"Z:";
    for (const char* c = path; *c != '\0'; ++c) {
        result += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return result;
}

void SaveScreenshot(const std::wstring& name) {
    // ImageMagick's import is a Unix program: Wine starts it but gives no handle to wait on, so the file
    // itself tells when it is done.
    const std::wstring folder = FromUnixPath(SCREENSHOT_DIR);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\" + name;
    DeleteFileW(file.c_str());
    const std::string unixFile = std::string(SCREENSHOT_DIR) + "/" + std::string(name.begin(), name.end());
    std::wstring command =
        L"Z:\\usr\\bin\\import -window root " + std::wstring(unixFile.begin(), unixFile.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\usr\\bin\\import", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    LONGLONG lastSize = -1;
    const DWORD deadline = GetTickCount() + kPatienceMs;
    while (GetTickCount() < deadline) {
        Sleep(200);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
            continue;
        }
        const LONGLONG size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (size > 0 && size == lastSize) {
            return;
        }
        lastSize = size;
    }
}

}  // namespace lanrik::gui
