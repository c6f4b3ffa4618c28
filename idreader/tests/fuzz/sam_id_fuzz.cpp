// The reader's SAM id as the input gives it, through the port opening and the three exports that
// hand it out, each into a caller's buffer of the 25 bytes it needs with a guard behind.
//
// Input: SAM id (16 bytes, zero-filled when shorter) | mode (1): bit 0 the reader refuses the id,
// bit 1 it writes past the id.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../native/simulated_reader_calls.h"
#include "core/field_accessors.h"

namespace {

using namespace vossik;

constexpr unsigned char kGuard = 0xA5;
constexpr size_t kGuardBytes = 16;

void Require(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "requirement at line %d not met\n", line);
    std::abort();
}

uint32_t LittleEndian32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool Digits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The caller's zero-filled buffer of the SAM id's 25 characters, the guard behind it.
struct CallerBuffer {
    unsigned char bytes[kSamIdCharacters + kGuardBytes];
    CallerBuffer() {
        std::memset(bytes, 0, kSamIdCharacters);
        std::memset(bytes + kSamIdCharacters, kGuard, kGuardBytes);
    }
    char* data() { return reinterpret_cast<char*>(bytes); }
    // The text up to its first zero byte; the rest of the 25 bytes zero and the guard untouched.
    std::string Checked() const {
        const auto* end = std::find(bytes, bytes + kSamIdCharacters, 0);
        Require(std::all_of(end, bytes + kSamIdCharacters, [](unsigned char b) { return b == 0; }));
        Require(std::all_of(bytes + kSamIdCharacters, std::end(bytes),
                            [](unsigned char b) { return b == kGuard; }));
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t raw[kSamIdRawBytes] = {};
    std::memcpy(raw, data, std::min(size, sizeof raw));
    const uint8_t mode = size > kSamIdRawBytes ? data[kSamIdRawBytes] : 0;
    const bool refused = mode & 1;

    static SimulatedLibrary& lib = *new SimulatedLibrary;  // one output folder for the whole run
    lib.context.state = ConnectionState{};
    standin::SimulatedReader& sim = lib.reader.sim;
    sim.Reset();
    sim.SetSamId(raw);
    sim.SetSpill(mode & 2 ? 3000 : 0);
    if (refused) sim.SetAnswer("SDT_GetSAMID", 0x41);
    Require(InitComm(lib.context, 1001) == 1);

    CallerBuffer gbk;
    Require(CopySamId(lib.context, gbk.data()) == 1);
    const std::string text = gbk.Checked();
    CallerBuffer big5;
    Require(CopySamIdBig5(lib.context, big5.data()) == 1);
    Require(big5.Checked() == text);  // digits, points and hyphens are the same in Big5
    int serial = -1;
    Require(GetManuId(lib.context, &serial) == 1);

    if (refused) {
        Require(text.empty() && serial == 0);
        return 0;
    }
    Require(static_cast<uint32_t>(serial) == LittleEndian32(raw + 8));
    // "0" d "." "0" d "-", up to eight digits of bytes 4 to 7, and, when all eight stand,
    // "-" and the ten digits of the serial.
    Require(text.size() > 6 && text.size() <= kSamIdCharacters);
    Require(text[0] == '0' && text[2] == '.' && text[3] == '0' && text[5] == '-');
    Require(Digits(text.substr(1, 1)) && Digits(text.substr(4, 1)));
    const std::string version = std::to_string(LittleEndian32(raw + 4));
    if (version.size() < 8) {
        Require(text.substr(6) == version);
        return 0;
    }
    Require(text.size() == kSamIdCharacters && text[14] == '-');
    Require(text.substr(6, 8) == version.substr(0, 8));
    Require(Digits(text.substr(15)) &&
            std::strtoul(text.c_str() + 15, nullptr, 10) == LittleEndian32(raw + 8));
    return 0;
}
