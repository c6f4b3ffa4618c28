#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// What a test tells a stand-in library to answer: "name=value" entries separated by ';'. A name is an
// export ("LIVESCAN_Init=-4": the export answers -4 without doing its work) or a setting
// ("quality=80"). "name=value*n" answers so for the first n calls only, then the export works again.
class Script {
public:
    explicit Script(std::string_view text);

    // The scripted answer of this call, if any; a limited entry counts this call.
    std::optional<double> Answer(std::string_view name);

private:
    struct Entry {
        std::string name;
        double value;
        int remaining;  // -1: every call
    };
    std::vector<Entry> m_entries;
};

// FNV-1a, to tell in a call log which image or feature a call got.
unsigned Fingerprint(const unsigned char* bytes, size_t size);

}  // namespace standin
