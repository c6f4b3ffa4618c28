#include "modal_dialog.h"

#include <algorithm>
#include <cwctype>
#include <limits>

#include "application.h"
#include "message_box.h"

namespace fw {
namespace {

bool ParseInt(const std::wstring& text, int& value) {
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) {
        negative = text[at] == L'-';
        ++at;
    }
    const size_t digitsStart = at;
    long long magnitude = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
        magnitude = magnitude * 10 + (text[at] - L'0');
        if (magnitude > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
        ++at;
    }
    if (at == digitsStart) {
        return false;
    }
    while (at < text.size() && std::iswspace(text[at])) {
        ++at;
    }
    if (at != text.size()) {
        return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

// The start of a span of `size` centred on [from, to), moved inside [areaFrom, areaTo) as far as it fits.
LONG CentredIn(LONG from, LONG to, LONG size, LONG areaFrom, LONG areaTo) {
    const LONG centred = from + (to - from - size) / 2;
    return std::max(areaFrom, std::min(centred, areaTo - size));
}

}  // namespace

HWND ActiveWindowOfThisThread() {
    const HWND active = GetActiveWindow();
    if (active == nullptr || GetWindowThreadProcessId(active, nullptr) != GetCurrentThreadId()) {
        return nullptr;
    }
    return GetAncestor(active, GA_ROOT);
}

void CDataExchange::Int(int controlId, int& value) {
    if (!m_save) {
        m_dialog.SetItemText(controlId, std::to_wstring(value));
        return;
    }
    if (!ParseInt(m_dialog.ItemText(controlId), value)) {
        m_dialog.ShowMessageBox(kNotAnIntegerMessage, MB_OK | MB_ICONEXCLAMATION);
        m_failed = true;
    }
}

CModalDialog::CModalDialog(UINT templateId, HINSTANCE resources, HWND parent)
    : m_templateId(templateId), m_resources(resources), m_parent(parent) {}

CModalDialog::~CModalDialog() = default;

INT_PTR CModalDialog::DoModal() {
    return DialogBoxParamW(m_resources, MAKEINTRESOURCEW(m_templateId), m_parent, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

std::wstring CModalDialog::ItemText(int controlId) const {
    const HWND item = Item(controlId);
    if (item == nullptr) {
        return std::wstring();
    }
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    const int length = GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

void CModalDialog::SetItemText(int controlId, const std::wstring& text) const {
    SetDlgItemTextW(m_window, controlId, text.c_str());
}

int CModalDialog::ShowMessageBox(const std::wstring& text, UINT type) const {
    return OwnedMessageBox(m_window, text, type);
}

void CModalDialog::CenterWindow() const {
    const HWND owner = GetWindow(m_window, GW_OWNER);
    const bool onOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(onOwner ? owner : m_window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    RECT around = area;
    RECT dialog{};
    if ((onOwner && !GetWindowRect(owner, &around)) || !GetWindowRect(m_window, &dialog)) {
        return;
    }
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;
    SetWindowPos(m_window, nullptr, CentredIn(around.left, around.right, width, area.left, area.right),
                 CentredIn(around.top, around.bottom, height, area.top, area.bottom), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CModalDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.Failed();
}

void CModalDialog::EndDialog(INT_PTR result) { ::EndDialog(m_window, result); }

BOOL CModalDialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void CModalDialog::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CModalDialog::OnCancel() { EndDialog(IDCANCEL); }

const CModalDialog::MessageEntry* CModalDialog::Find(UINT message, WPARAM wParam) const {
    for (const MessageEntry& entry : GetMessageMap()) {
        if (entry.message != message) {
            continue;
        }
        if (message != WM_COMMAND ||
            (entry.controlId == LOWORD(wParam) && entry.notifyCode == HIWORD(wParam))) {
            return &entry;
        }
    }
    return nullptr;
}

INT_PTR CModalDialog::Dispatch(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        return OnInitDialog();
    }
    if (const MessageEntry* entry = Find(message, wParam)) {
        m_handled = true;
        m_result = 0;
        (this->*(entry->handler))();
        return m_handled ? (m_result != 0 ? m_result : TRUE) : FALSE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}

INT_PTR CALLBACK CModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<CModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CModalDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_window = window;
    }
    if (dialog == nullptr) {
        return FALSE;
    }
    // No exception may cross the system's dialog procedure: a handler that throws leaves the message
    // handled as far as it got.
    try {
        const INT_PTR result = dialog->Dispatch(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            dialog->m_window = nullptr;
        }
        return result;
    } catch (...) {
        return TRUE;
    }
}

}  // namespace fw
