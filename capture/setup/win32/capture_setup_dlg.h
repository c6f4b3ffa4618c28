// The settings dialog that LIVESCAN_Setup shows: a GAMMA value is typed,
// checked and confirmed; nothing of it is kept.
#pragma once

#include "capture_library.h"
#include "modal_dialog.h"

class CCaptureSetupDlg : public fw::CModalDialog {
public:
    // owner: disabled while the dialog runs; none for an unowned dialog.
    CCaptureSetupDlg(const kestrane::CaptureLibrary& library, HWND owner);

protected:
    void DoDataExchange(fw::CDataExchange& exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const kestrane::CaptureLibrary& m_library;
    int m_gamma = 0;
};
