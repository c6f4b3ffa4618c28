#include "dialog_driver.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "call_log.h"
#include "dialog_texts.h"

namespace pendrala::testing {
namespace {

constexpr DWORD kPatienceMs = 30000;
constexpr int kMessageBoxTextId = 0xFFFF;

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

struct Search {
    DWORD process;
    HWND exclude;
    bool wantCaption;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK FindDialogWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || window == search->exclude || ClassOf(window) != L"#32770" ||
        !IsWindowVisible(window)) {
        return TRUE;
    }
    if (search->wantCaption && WindowText(window) != search->caption) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

void CopyInto(const std::wstring& from, const std::wstring& toFolder, const std::wstring& name) {
    CopyFileW(from.c_str(), (toFolder + L"\\" + name).c_str(), FALSE);
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring CurrentFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

}  // namespace

std::wstring FromUnixPath(const char* path) {
    std::wstring result = L"Z:";
    for (const char* c = path; *c != '\0'; ++c) {
        result += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return result;
}

bool IsTimedLine(const std::wstring& line, const std::wstring& rest) {
    const std::wstring prefix = L"操作耗时：";
    if (line.rfind(prefix, 0) != 0) {
        return false;
    }
    size_t at = prefix.size();
    const size_t digits = at;
    while (at < line.size() && iswdigit(line[at])) {
        ++at;
    }
    return at > digits && line.substr(at) == L"ms" + rest;
}

PendralaRun::PendralaRun(const std::wstring& name, const RunOptions& options) {
    // Without a window manager, Wine waits two seconds for every hidden window (each closed message box)
    // to be withdrawn; windows that Wine manages itself need no such wait. Set for this program alone.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Pendrala.exe\\X11 Driver", L"Managed",
                    REG_SZ, L"N", sizeof(L"N"));
    const std::wstring scratch = CurrentFolder() + L"\\scratch";
    CreateDirectoryW(scratch.c_str(), nullptr);
    m_folder = scratch + L"\\" + name;
    RemoveTree(m_folder);
    CreateDirectoryW(m_folder.c_str(), nullptr);
    m_libraryFolder = m_folder;
    if (!options.plantedFolder.empty()) {
        m_libraryFolder = scratch + L"\\" + name + L"-" + options.plantedFolder;
        RemoveTree(m_libraryFolder);
        CreateDirectoryW(m_libraryFolder.c_str(), nullptr);
    }
    CopyInto(FromUnixPath(PENDRALA_EXE), m_folder, L"Pendrala.exe");
    if (!options.kestraneFile.empty()) {
        CopyInto(options.kestraneFile, m_libraryFolder, L"Kestrane.dll");
    } else if (!options.kestrane.empty()) {
        CopyInto(FromUnixPath(KESTRANE_STANDIN_DIR) + L"\\" + options.kestrane + L"\\Kestrane.dll",
                 m_libraryFolder, L"Kestrane.dll");
    }
    if (!options.ordavel.empty()) {
        CopyInto(FromUnixPath(ORDAVEL_STANDIN_DIR) + L"\\" + options.ordavel + L"\\Ordavel.dll",
                 m_libraryFolder, L"Ordavel.dll");
    }

    const std::wstring script(options.script.begin(), options.script.end());
    SetEnvironmentVariableW(standin::kScriptVariable, script.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring command = L"\"" + m_folder + L"\\Pendrala.exe\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, m_libraryFolder.c_str(),
                        &startup, &m_process)) {
        return;
    }
    const DWORD deadline = GetTickCount() + kPatienceMs;
    while (GetTickCount() < deadline && m_dialog == nullptr) {
        if (const HWND box = FindMessageBox()) {
            m_startupMessages.push_back(TakeMessageBox(box));
            continue;
        }
        Search search{m_process.dwProcessId, nullptr, true, kDialogCaption, nullptr};
        EnumWindows(FindDialogWindow, reinterpret_cast<LPARAM>(&search));
        m_dialog = search.found;
        Sleep(20);
    }
    Settle();
}

PendralaRun::~PendralaRun() {
    if (m_process.hProcess == nullptr) {
        return;
    }
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        while (const HWND box = FindMessageBox()) {
            TakeMessageBox(box);
        }
        if (m_dialog != nullptr) {
            PostMessageW(m_dialog, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, 10000);
        }
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

HWND PendralaRun::FindMessageBox() const {
    Search search{m_process.dwProcessId, m_dialog, false, nullptr, nullptr};
    EnumWindows(FindDialogWindow, reinterpret_cast<LPARAM>(&search));
    // A message box is captioned with the program's name.
    if (search.found != nullptr && WindowText(search.found) != L"Pendrala") {
        return nullptr;
    }
    return search.found;
}

std::wstring PendralaRun::TakeMessageBox(HWND box) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, kMessageBoxTextId, text, 1024);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const DWORD deadline = GetTickCount() + kPatienceMs;
    while (IsWindow(box) && IsWindowVisible(box) && GetTickCount() < deadline) {
        Sleep(10);
    }
    return text;
}

void PendralaRun::Settle() const {
    if (m_dialog != nullptr) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(m_dialog, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &answer);
    }
}

std::vector<std::wstring> PendralaRun::Press(int controlId) {
    std::vector<std::wstring> messages;
    // Sent from a thread of its own: the send returns only when the handler has run to its end, while
    // this thread reads and closes every message box the handler shows on the way. No guess at how
    // long a handler may take between two boxes.
    const HWND button = GetDlgItem(m_dialog, controlId);
    std::atomic<bool> handled{false};
    std::thread click([button, &handled] {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, kPatienceMs, &answer);
        handled = true;
    });
    while (!handled) {
        if (const HWND box = FindMessageBox()) {
            messages.push_back(TakeMessageBox(box));
        } else {
            Sleep(10);
        }
    }
    click.join();
    return messages;
}

std::wstring PendralaRun::Text(int controlId) const {
    wchar_t text[512] = {};
    GetDlgItemTextW(m_dialog, controlId, text, 512);
    return text;
}

std::vector<std::wstring> PendralaRun::ChannelEntries() const {
    std::vector<std::wstring> entries;
    const LRESULT count = SendDlgItemMessageW(m_dialog, 1008, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        SendDlgItemMessageW(m_dialog, 1008, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

int PendralaRun::SelectedChannel() const {
    return static_cast<int>(SendDlgItemMessageW(m_dialog, 1008, CB_GETCURSEL, 0, 0));
}

SIZE PendralaRun::FrameSize(int controlId) const {
    RECT rect{};
    GetWindowRect(GetDlgItem(m_dialog, controlId), &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

COLORREF PendralaRun::ScreenPixel(int controlId, int x, int y) const {
    POINT point{x, y};
    ClientToScreen(GetDlgItem(m_dialog, controlId), &point);
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

std::vector<std::string> PendralaRun::CallsSinceMark() const {
    std::ifstream in((m_libraryFolder + L"\\" + standin::kCallLogName).c_str());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return std::vector<std::string>(
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_callMark, lines.size())), lines.end());
}

void PendralaRun::MarkCalls() {
    m_callMark = 0;
    m_callMark = CallsSinceMark().size();
}

std::vector<std::uint8_t> PendralaRun::ReadFile(const std::wstring& name) const {
    std::ifstream in((m_folder + L"\\" + name).c_str(), std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool PendralaRun::FileExists(const std::wstring& name) const {
    return GetFileAttributesW((m_folder + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD PendralaRun::CloseDialog() {
    PostMessageW(m_dialog, WM_CLOSE, 0, 0);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(m_process.hProcess, kPatienceMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(m_process.hProcess, &code);
    }
    return code;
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

}  // namespace pendrala::testing
