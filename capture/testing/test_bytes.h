// Byte strings for the tests, written as hex the way frames are quoted.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kestrane::test {

using Bytes = std::vector<uint8_t>;

// "EF 01 FF" -> {0xEF, 0x01, 0xFF}
inline Bytes Hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) out.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
    return out;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace kestrane::test
