#pragma once

#include <algorithm>
#include <cstring>
#include <string>

namespace standin {

// Hands a stand-in's text to a test: copied cut to fit and zero-terminated; the result is the
// text's full length, so a caller can ask with no buffer first.
inline int CopyOut(const std::string& text, char* out, int size) {
    if (out && size > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(text.size());
}

}  // namespace standin
