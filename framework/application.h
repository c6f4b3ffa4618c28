#pragma once

#include <windows.h>

#include <string>

namespace fw {

// The one application object of a program (or of a DLL that shows dialogs). A program defines one global
// instance of a class derived from it; the program's entry point runs its InitInstance, which shows the
// program's windows modally and returns, so the framework runs no message loop of its own.
class CApplication {
public:
    CApplication();
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    static CApplication* Current();

    virtual BOOL InitInstance();

    HINSTANCE Instance() const { return m_instance; }
    HWND MainWindow() const { return m_mainWindow; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }

    // Called by the program's entry point before InitInstance.
    void Attach(HINSTANCE instance) { m_instance = instance; }

private:
    HINSTANCE m_instance = nullptr;
    HWND m_mainWindow = nullptr;
};

// The running program's file name without folder and extension: the caption of its message boxes.
std::wstring ProgramName();

}  // namespace fw
