#include "pendrala_app.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "module_path.h"

#include "pendrala_dlg.h"

CPendralaApp theApp;

BOOL CPendralaApp::InitInstance() {
    // The libraries are bound by bare name: the working directory must leave the search, or a Kestrane.dll
    // or Ordavel.dll planted there would be loaded. Naming the program's own folder does that everywhere
    // (some loaders keep the working directory for an empty name); the folder is searched first anyway.
    const std::optional<std::wstring> folder = fw::ModuleFolder(Instance());
    SetDllDirectoryW(folder ? folder->c_str() : L"");

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CApplication::InitInstance();

    CPendralaDlg dialog;
    dialog.DoModal();
    // The dialog was the program: end without a message loop.
    return FALSE;
}
