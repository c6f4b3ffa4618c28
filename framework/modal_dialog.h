#pragma once

#include <windows.h>

#include <span>
#include <string>

namespace fw {

class CModalDialog;

// What the data exchange shows when a field that must hold a whole number holds something else.
inline constexpr wchar_t kNotAnIntegerMessage[] = L"请输入整数";

// The owner for a dialog that a library shows on its caller's behalf: the active top-level window of the
// calling thread, or none. Owned, the caller's window is disabled while the dialog runs, so the caller
// cannot be re-entered through it.
HWND ActiveWindowOfThisThread();

// Moves values between a dialog's controls and its members; DoDataExchange runs it in one direction.
class CDataExchange {
public:
    CDataExchange(CModalDialog& dialog, bool saveAndValidate) : m_dialog(dialog), m_save(saveAndValidate) {}

    bool Failed() const { return m_failed; }

    // Saving: a text that is no 32-bit integer shows kNotAnIntegerMessage over the dialog, keeps value and
    // marks the exchange failed.
    void Int(int controlId, int& value);

private:
    CModalDialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

// A modal dialog built from a dialog resource, with a message map of handlers by message and control id.
class CModalDialog {
public:
    using Handler = void (CModalDialog::*)();

    struct MessageEntry {
        UINT message;     // WM_COMMAND for control notifications
        int controlId;    // 0 for window messages
        UINT notifyCode;  // for WM_COMMAND entries
        Handler handler;
    };
    using MessageMap = std::span<const MessageEntry>;

    template <typename Dialog>
    static MessageEntry OnClicked(int controlId, void (Dialog::*handler)()) {
        return {WM_COMMAND, controlId, BN_CLICKED, static_cast<Handler>(handler)};
    }
    template <typename Dialog>
    static MessageEntry OnMessage(UINT message, void (Dialog::*handler)()) {
        return {message, 0, 0, static_cast<Handler>(handler)};
    }

    // resources: the module that holds the dialog resource (a library passes its own, see CurrentModule).
    // parent: the owner, disabled while the dialog runs; none for a program's main dialog.
    CModalDialog(UINT templateId, HINSTANCE resources, HWND parent = nullptr);
    virtual ~CModalDialog();
    CModalDialog(const CModalDialog&) = delete;
    CModalDialog& operator=(const CModalDialog&) = delete;

    // Runs the dialog until EndDialog; its result, or -1 when the dialog cannot be created.
    INT_PTR DoModal();

    HWND Handle() const { return m_window; }
    HWND Item(int controlId) const { return GetDlgItem(m_window, controlId); }
    std::wstring ItemText(int controlId) const;
    void SetItemText(int controlId, const std::wstring& text) const;
    // A message box owned by the dialog, captioned with the application's name.
    int ShowMessageBox(const std::wstring& text, UINT type = MB_OK) const;
    // Centres the dialog on its owner when the owner is shown, else on the screen's work area, and keeps
    // it inside the work area.
    void CenterWindow() const;

    // Runs DoDataExchange; false when a value could not be taken from its control.
    bool UpdateData(bool saveAndValidate);
    void EndDialog(INT_PTR result);

protected:
    virtual MessageMap GetMessageMap() const { return {}; }
    virtual void DoDataExchange(CDataExchange&) {}
    // Default: moves the members into the controls; TRUE lets the system set the focus.
    virtual BOOL OnInitDialog();
    // Default: takes the controls' values and closes with IDOK when they are valid.
    virtual void OnOK();
    virtual void OnCancel();

    // Inside a handler: leave the message to the system's default dialog handling.
    void UseDefaultHandling() { m_handled = false; }
    // Inside a handler: the value the dialog procedure returns for messages that answer directly.
    void SetResult(INT_PTR result) { m_result = result; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    const MessageEntry* Find(UINT message, WPARAM wParam) const;

    UINT m_templateId;
    HINSTANCE m_resources;
    HWND m_parent;
    HWND m_window = nullptr;
    bool m_handled = false;
    INT_PTR m_result = 0;
};

}  // namespace fw
