#include "text_format.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace fw {

std::wstring FormatText(const wchar_t* format, ...) {
    std::vector<wchar_t> buffer(128);
    // A text that does not fit is reported by a negative result (ISO) or by the full length it needs
    // (some C runtimes); either way the buffer grows and the text is formatted again.
    for (;;) {
        va_list args;
        va_start(args, format);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        }
        if (buffer.size() >= 65536) {
            return std::wstring();
        }
        const size_t needed = written >= 0 ? static_cast<size_t>(written) + 1 : buffer.size() * 2;
        buffer.resize(needed > buffer.size() ? needed : buffer.size() * 2);
    }
}

}  // namespace fw
