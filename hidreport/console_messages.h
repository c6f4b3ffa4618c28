#pragma once

#include <string_view>

namespace quelmar {

// The two messages printed each time the found device is opened for writing: GBK bytes, no line end.
// "写访问打开HidUsb设备成功......!"
inline constexpr std::string_view kWriteOpenSucceeded =
    "\xD0\xB4\xB7\xC3\xCE\xCA\xB4\xF2\xBF\xAA"
    "HidUsb"
    "\xC9\xE8\xB1\xB8\xB3\xC9\xB9\xA6"
    "......!";
// "写访问打开HidUsb设备失败......!"
inline constexpr std::string_view kWriteOpenFailed =
    "\xD0\xB4\xB7\xC3\xCE\xCA\xB4\xF2\xBF\xAA"
    "HidUsb"
    "\xC9\xE8\xB1\xB8\xCA\xA7\xB0\xDC"
    "......!";

}  // namespace quelmar
