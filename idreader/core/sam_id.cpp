/*
 * Formats a raw reader id as fixed-position text, reading its two 32-bit fields independently of
 * host byte order.
 */
#include "sam_id.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vossik {
namespace {

// Needs at <= 12; casting before shifting keeps a high byte of 0x80 or more from overflowing int.
uint32_t LittleEndian32(const SamIdRaw& raw, size_t at) {
    return static_cast<uint32_t>(raw[at]) | static_cast<uint32_t>(raw[at + 1]) << 8 |
           static_cast<uint32_t>(raw[at + 2]) << 16 | static_cast<uint32_t>(raw[at + 3]) << 24;
}

constexpr size_t kVersionStart = 6;
constexpr size_t kVersionDigits = 8;
constexpr size_t kSerialStart = 15;
constexpr size_t kSerialDigits = 10;

}  // namespace

uint32_t SamSerialOf(const SamIdRaw& raw) { return LittleEndian32(raw, 8); }

SamIdText FormatSamId(const SamIdRaw& raw) {
    SamIdText text{};
    text[0] = '0';
    text[1] = std::to_string(raw[0])[0];
    text[2] = '.';
    text[3] = '0';
    text[4] = std::to_string(raw[2])[0];
    text[5] = '-';
    const std::string version = std::to_string(LittleEndian32(raw, 4));
    // Copies only the leading digits, without a terminator: 4294967295 gives 42949672.
    version.copy(&text[kVersionStart], kVersionDigits);
    text[14] = '-';
    // Ten digits fit any 32-bit value; the extra byte takes snprintf's terminator, which is not
    // copied.
    char serial[kSerialDigits + 1];
    std::snprintf(serial, sizeof serial, "%010u", static_cast<unsigned>(SamSerialOf(raw)));
    std::copy_n(serial, kSerialDigits, &text[kSerialStart]);
    return text;
}

}  // namespace vossik
