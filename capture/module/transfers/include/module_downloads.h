// Block downloads: a large block that the module takes after its command and
// answers after a pause of 5 s; two of them report their progress to a
// window. Internal entries of the capture library.
#pragma once

#include <cstdint>

#include "module_command_set.h"

namespace kestrane {

// WM_USER + 2, wParam the percentage, lParam 0.
inline constexpr std::uint32_t kProgressMessage = 0x0400 + 2;

// The window that progress goes to, behind a seam: on Windows it sends the
// message with SendMessageA (module_progress_window.h).
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// kProgressMessage with the percentage to the window; nothing for no window.
void SendProgress(ProgressWindow* window, int percent);

// 0, 0, 5, 10, ... 100 to the window with a pause of `pauseMs` after each but
// the first; 0 at once for no window. It talks to no device.
int SimulateProgress(ScannerPlatform& platform, ProgressWindow* window, std::uint32_t pauseMs);

// `total` bytes of `data` to the module at `start`. -2 for null data or a
// total below 1. Fast links: framed chunks of 4096 bytes (the last a PidEndData
// frame), 100 ms apart, the transfer's result. Serial: acknowledgement 0 or
// 0xF0 goes on, packets of the link's packet size, 5 s pause, the final reply's
// code. Progress after each chunk or packet.
ModuleResult CmdDownload28(ScannerLink* link, std::uint32_t address, std::uint32_t start,
                           const std::uint8_t* data, int total, int flag, ProgressWindow* window);
// As CmdDownload28; on a serial link a receipt is read after every 4096 bytes.
ModuleResult CmdDownload37(ScannerLink* link, std::uint32_t address, std::uint32_t start,
                           const std::uint8_t* data, int total, int flag, ProgressWindow* window);

// The data's 16-bit words are byte-swapped in the caller's buffer (and left
// so); then fast links take a zero-padded block of 73728 bytes, a serial link
// exactly 65792 bytes in packets; 5 s pause. -2 for null data; -4 before
// sending for a length that would read past the data: below 65792 on a serial
// link, above 73728 (or negative) on the others.
ModuleResult CmdDownload1A(ScannerLink* link, std::uint32_t address, int value, std::uint8_t* data,
                           int length);
ModuleResult DownloadBlock1A(ScannerLink* link, std::uint32_t address, std::uint8_t* data, int length);

}  // namespace kestrane
