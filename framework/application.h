#pragma once

#include <windows.h>

#include <string>

namespace fw {

// The one application object of a module: a program, or a library that shows dialogs of its own. The module
// defines one global instance of a class derived from it. A program's entry point runs its InitInstance,
// which shows the program's windows modally and returns, so the framework runs no message loop of its own;
// a library's object lives from its load to its unload and is never run.
class CApplication {
public:
    CApplication();
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The application object of the module this copy of the framework is linked into.
    static CApplication* Current();

    virtual BOOL InitInstance();

    // The module that holds the application object and its resources.
    HINSTANCE Instance() const { return m_instance; }
    HWND MainWindow() const { return m_mainWindow; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }

private:
    HINSTANCE m_instance;
    HWND m_mainWindow = nullptr;
};

// The file name, without folder and extension, of the module that holds the application object (of the
// program when the module has none): the caption of its message boxes.
std::wstring ApplicationName();

}  // namespace fw
