#include "module_progress_window.h"

namespace kestrane {

void WindowProgress::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    SendMessageA(window_, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

}  // namespace kestrane
