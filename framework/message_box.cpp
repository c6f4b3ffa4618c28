#include "message_box.h"

#include "application.h"

namespace fw {

int OwnedMessageBox(HWND owner, const std::wstring& text, UINT type) {
    const std::wstring caption = ApplicationName();
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

int AppMessageBox(const std::wstring& text, UINT type) {
    const CApplication* application = CApplication::Current();
    return OwnedMessageBox(application != nullptr ? application->MainWindow() : nullptr, text, type);
}

}  // namespace fw
