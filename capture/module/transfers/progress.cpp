#include "module_downloads.h"

namespace kestrane {
namespace {

constexpr int kSimulatedStep = 5;

}  // namespace

void SendProgress(ProgressWindow* window, int percent) {
    if (window != nullptr) window->Send(kProgressMessage, static_cast<std::uintptr_t>(percent), 0);
}

int SimulateProgress(ScannerPlatform& platform, ProgressWindow* window, std::uint32_t pauseMs) {
    if (window == nullptr) return 0;
    SendProgress(window, 0);
    for (int percent = 0; percent <= 100; percent += kSimulatedStep) {
        SendProgress(window, percent);
        platform.Sleep(pauseMs);
    }
    return 0;
}

}  // namespace kestrane
