#include "pendrala_app.h"

#include <commctrl.h>

#include "pendrala_dlg.h"

CPendralaApp theApp;

BOOL CPendralaApp::InitInstance() {
    // The libraries are bound by bare name: without this, a Kestrane.dll or Ordavel.dll planted in the
    // working directory would be loaded. The program's own folder is still searched first.
    SetDllDirectoryW(L"");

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
