#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text conversions of the whole library. Card texts are UCS-2; what the library hands out is GBK
// (code page 936) or Big5 (code page 950). The code pages are named explicitly so that a machine
// with another ANSI code page gets the same bytes. One implementation per platform.
namespace vossik::codepage {

// UCS-2 to GBK; a character without a GBK form becomes "?".
std::string Ucs2ToGbk(std::u16string_view text);

// GBK to UTF-16.
std::u16string GbkToUtf16(std::string_view gbk);

// UTF-16 to Big5; a character without a Big5 form becomes the two bytes "? ".
std::string Utf16ToBig5(std::u16string_view text);

// Simplified characters of a GBK text replaced by traditional ones, still in GBK.
std::string SimplifiedToTraditional(std::string_view gbk);

// Length of the longest run of whole characters from the start of a GBK or Big5 text that fits
// into `limit` bytes: in both code pages a byte from 0x81 to 0xFE leads a two-byte character;
// 0x80 (the euro sign of code page 936) and 0xFF stand alone.
inline size_t WholeCharactersWithin(std::string_view text, size_t limit) {
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        const bool leadByte = byte >= 0x81 && byte <= 0xFE && at + 1 < text.size();
        const size_t next = at + (leadByte ? 2 : 1);
        if (next > limit) break;
        at = next;
    }
    return at;
}

}  // namespace vossik::codepage
