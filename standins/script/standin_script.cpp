#include "standin_script.h"

#include <cstdlib>

namespace standin {

Script::Script(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find(';');
        const std::string_view item = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            continue;
        }
        const std::string value(item.substr(equals + 1));
        char* rest = nullptr;
        const double number = std::strtod(value.c_str(), &rest);
        if (rest == value.c_str()) {
            continue;
        }
        int remaining = -1;
        if (*rest == '*') {
            remaining = std::atoi(rest + 1);
        }
        m_entries.push_back({std::string(item.substr(0, equals)), number, remaining});
    }
}

std::optional<double> Script::Answer(std::string_view name) {
    for (Entry& entry : m_entries) {
        if (entry.name != name || entry.remaining == 0) {
            continue;
        }
        if (entry.remaining > 0) {
            --entry.remaining;
        }
        return entry.value;
    }
    return std::nullopt;
}

unsigned Fingerprint(const unsigned char* bytes, size_t size) {
    unsigned hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

}  // namespace standin
