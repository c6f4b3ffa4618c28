#include "capture_setup_dlg.h"

#include <string>

#include "capture_lib_app.h"
#include "capture_setup_ids.h"
#include "gamma_setting.h"
#include "settings_dialog.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the dialog shows UTF-16 texts as wide texts");

// The library's own resources, never the calling program's.
CCaptureSetupDlg::CCaptureSetupDlg(const kestrane::CaptureLibrary& library, HWND owner)
    : CModalDialog(IDD_CAPTURE_SETUP, theApp.Instance(), owner), m_library(library) {}

void CCaptureSetupDlg::DoDataExchange(fw::CDataExchange& exchange) { exchange.Int(IDC_GAMMA_EDIT, m_gamma); }

BOOL CCaptureSetupDlg::OnInitDialog() {
    CModalDialog::OnInitDialog();
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CenterWindow();
    return TRUE;
}

void CCaptureSetupDlg::OnOK() {
    // Text that is no integer is reported by the exchange, and the value kept
    // from before is checked.
    UpdateData(true);
    const kestrane::setup::GammaAnswer answer = kestrane::setup::AnswerGamma(m_library, m_gamma);
    ShowMessageBox(std::wstring(answer.message.begin(), answer.message.end()), MB_OK);
    if (answer.closesDialog) EndDialog(IDOK);
}

namespace kestrane {
namespace {

// Owned by the caller's active window on this thread, which stays disabled
// while the dialog runs: the caller cannot re-enter the library through it.
class Win32SettingsDialog : public SettingsDialog {
public:
    void Run(const CaptureLibrary& library) override {
        CCaptureSetupDlg dialog(library, fw::ActiveWindowOfThisThread());
        dialog.DoModal();
    }
};

}  // namespace

SettingsDialog& ProcessSettingsDialog() {
    static Win32SettingsDialog dialog;
    return dialog;
}

}  // namespace kestrane
