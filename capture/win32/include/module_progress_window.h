// The window that the block downloads report their progress to: each message
// goes to it with SendMessageA, so its window procedure has run when the
// download goes on. Windows only.
#pragma once

#include <windows.h>

#include "module_downloads.h"

namespace kestrane {

class WindowProgress final : public ProgressWindow {
public:
    explicit WindowProgress(HWND window) : window_(window) {}
    void Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    HWND window_;
};

}  // namespace kestrane
