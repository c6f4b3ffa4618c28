#pragma once

#include <string>

namespace fw {

// printf-style formatting into a wide text, as the dialogs show it ("%d", "%f", ...).
// The result is never cut short: the buffer grows until the whole text fits.
std::wstring FormatText(const wchar_t* format, ...);

}  // namespace fw
