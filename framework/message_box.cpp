#include "message_box.h"

#include "application.h"

namespace fw {

int AppMessageBox(const std::wstring& text, UINT type) {
    const CApplication* application = CApplication::Current();
    const HWND owner = application != nullptr ? application->MainWindow() : nullptr;
    const std::wstring caption = ApplicationName();
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace fw
