#pragma once

// Drives the shipped Pendrala.exe as a person would: starts it in a scratch folder with stand-in libraries,
// clicks its buttons, reads its texts and its message boxes and closes them.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window_driver.h"

namespace pendrala::testing {

struct RunOptions {
    // What the stand-in libraries answer (see standins/script).
    std::string script;
    // The stand-in variant folder to copy Kestrane.dll or Ordavel.dll from ("none": all exports; a name:
    // the variant without that export); empty: the library is not there.
    std::wstring kestrane = L"none";
    std::wstring ordavel = L"none";
    // Where the libraries are copied instead of beside the program, and the program's working directory;
    // empty: beside the program, which runs in its own folder.
    std::wstring plantedFolder;
    // A Kestrane.dll (Windows path) to copy in place of the stand-in named by `kestrane`.
    std::wstring kestraneFile;
};

class PendralaRun {
public:
    PendralaRun(const std::wstring& name, const RunOptions& options);
    ~PendralaRun();
    PendralaRun(const PendralaRun&) = delete;
    PendralaRun& operator=(const PendralaRun&) = delete;

    // The messages shown before the dialog opened, each closed with OK.
    const std::vector<std::wstring>& StartupMessages() const { return m_startupMessages; }
    HWND Dialog() const { return m_dialog; }
    const std::wstring& Folder() const { return m_folder; }

    // Clicks a button and waits until its handler is done: the messages it showed, each closed with OK.
    std::vector<std::wstring> Press(int controlId);
    std::wstring Text(int controlId) const;
    std::vector<std::wstring> ChannelEntries() const;
    int SelectedChannel() const;
    // The frame's size in pixels.
    SIZE FrameSize(int controlId) const;
    // The colour on the screen at a point of a control's client area.
    COLORREF ScreenPixel(int controlId, int x, int y) const;

    // The stand-ins' call log, and its end: the lines logged from now on are those after the mark.
    std::vector<std::string> CallsSinceMark() const;
    void MarkCalls();
    // A file in the program's folder; empty when it does not exist.
    std::vector<std::uint8_t> ReadFile(const std::wstring& name) const;
    bool FileExists(const std::wstring& name) const;

    // Closes the dialog with its close box and waits for the program to end; its exit code.
    DWORD CloseDialog();

private:
    HWND FindMessageBox() const;
    std::wstring TakeMessageBox(HWND box);
    void Settle() const;

    std::wstring m_folder;
    std::wstring m_libraryFolder;
    PROCESS_INFORMATION m_process{};
    HWND m_dialog = nullptr;
    std::vector<std::wstring> m_startupMessages;
    size_t m_callMark = 0;
};

using lanrik::gui::FromUnixPath;
using lanrik::gui::SaveScreenshot;

// "操作耗时：<n>ms" followed by rest, for any n of one or more digits.
bool IsTimedLine(const std::wstring& line, const std::wstring& rest);

}  // namespace pendrala::testing
