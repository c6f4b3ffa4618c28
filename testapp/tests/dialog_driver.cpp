/*
 * Runs a copy of Pendrala.exe in a scratch folder and works it from outside through its windows.
 * Building a PendralaRun lays out the files, starts the process and closes the message boxes of
 * the start until the dialog appears; the other methods then act on that dialog, and the
 * destructor ends the process if it still runs. Files that the program saves are read from its own
 * folder, but the call log from the library folder, which is also the working directory. To see
 * the calls of one step, set the mark, press the button, then read the log.
 */
#include "dialog_driver.h"

#include <fstream>
#include <iterator>

#include "call_log.h"
#include "dialog_texts.h"

namespace pendrala::testing {
namespace {

using lanrik::gui::kPatienceMs;

void CopyInto(const std::wstring& from, const std::wstring& toFolder, const std::wstring& name) {
    CopyFileW(from.c_str(), (toFolder + L"\\" + name).c_str(), FALSE);
}

// Deletes depth first, because RemoveDirectoryW takes only an empty folder. Skipping the two dot
// entries keeps the recursion out of the folder itself and its parent. For a folder that does not
// exist, the search fails and nothing is removed.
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

// rfind from position 0 can match only at the start. With the rest "，图像质量：73", the line
// "操作耗时：42ms，图像质量：73" passes: the digits 42 are skipped, and what follows must equal "ms" plus the
// rest exactly.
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
    // Files or a call log left by an earlier run of the same name would otherwise count as this
    // run's.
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
    // Set before the process starts, as a child gets its copy of the environment at that moment.
    SetEnvironmentVariableW(standin::kScriptVariable, script.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Quoted because the path may contain spaces, and held in a string of its own because
    // CreateProcessW may write into the command line.
    std::wstring command = L"\"" + m_folder + L"\\Pendrala.exe\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, m_libraryFolder.c_str(),
                        &startup, &m_process)) {
        return;
    }
    const DWORD deadline = GetTickCount() + kPatienceMs;
    while (GetTickCount() < deadline && m_dialog == nullptr) {
        // Boxes are taken first, since the dialog may open only after they are closed. If no
        // dialog appears in time, m_dialog stays null.
        if (const HWND box = FindMessageBox()) {
            m_startupMessages.push_back(TakeMessageBox(box));
            continue;
        }
        m_dialog = lanrik::gui::FindDialog({.process = m_process.dwProcessId, .caption = kDialogCaption});
        Sleep(20);
    }
    Settle();
}

PendralaRun::~PendralaRun() {
    if (m_process.hProcess == nullptr) {
        return;
    }
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        // An open modal box would hold up the closing of the dialog, so the boxes go first. A
        // process that has not ended after ten seconds is terminated and waited for, as its files
        // stay in use until it is gone.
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
    // A message box is captioned with the program's name.
    return lanrik::gui::FindDialog(
        {.process = m_process.dwProcessId, .caption = L"Pendrala", .exclude = m_dialog});
}

std::wstring PendralaRun::TakeMessageBox(HWND box) { return lanrik::gui::TakeMessageBox(box).text; }

void PendralaRun::Settle() const { lanrik::gui::Settle(m_dialog); }

std::vector<std::wstring> PendralaRun::Press(int controlId) {
    std::vector<std::wstring> messages;
    for (const lanrik::gui::MessageBoxSeen& seen : lanrik::gui::ClickTakingMessages(
             GetDlgItem(m_dialog, controlId), [this] { return FindMessageBox(); })) {
        messages.push_back(seen.text);
    }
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
    // A failed count is CB_ERR, -1, and gives no entries. CB_GETLBTEXT is not told the size of the
    // buffer, so an entry must stay below 64 characters.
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
    // The pixel comes from the screen and not from the control, so the point must be visible and
    // uncovered.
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
    // The min keeps the start within the lines read: a log that is missing or shorter than the
    // mark gives an empty result.
    return std::vector<std::string>(
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_callMark, lines.size())), lines.end());
}

void PendralaRun::MarkCalls() {
    // With the mark at 0 the whole log is counted. With an old mark of 3 and 5 lines in the log,
    // the count would otherwise be 2.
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
    // Returned unchanged, as 259, when the program outlasts the wait. The handles stay open for
    // the destructor.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(m_process.hProcess, kPatienceMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(m_process.hProcess, &code);
    }
    return code;
}

}  // namespace pendrala::testing
