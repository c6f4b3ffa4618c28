// Texts no well-made card or caller holds, through the code-page conversions of the platform the
// test runs on (natively glibc and ICU, under Wine the Windows functions): lone and reversed
// surrogates, non-characters, characters without a form in the target, lead bytes without their
// trail byte, 0x80 and 0xFF. The platforms need not give the same bytes for them; what must hold
// everywhere is that every result is whole characters within its bounds, with a zero-filled tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/big5.h"
#include "core/code_page.h"

namespace vossik::codepage {
namespace {

// Every character of the text is whole: no lead byte stands at its end without its trail byte.
bool WholeCharacters(const std::string& text) {
    return WholeCharactersWithin(text, text.size()) == text.size();
}

const std::u16string kHostileUcs2[] = {
    u"\xD800",  // lone high surrogate
    u"A\xDBFF"
    u"B",                   // lone high surrogate between letters
    u"\xDC00",              // lone low surrogate
    u"\xDC00\xD800",        // a pair the wrong way round
    u"\xD840\xDC00",        // U+20000, outside the basic plane
    u"\xFFFF\xFFFE\xFEFF",  // non-characters and a byte-order mark
    u"\x0E01\x0E02",        // Thai: no GBK or Big5 form
    u"\xE000\xF8F5",        // private use
    u"\x20AC\x20AC\x20AC",  // one GBK byte each, two Big5 bytes each
    u"\x9648\xD800\x957F",  // Chinese with a lone surrogate between
};

TEST(HostileUcs2, ConvertedTextIsWholeCharactersWithoutZeroBytes) {
    for (const std::u16string& text : kHostileUcs2) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(text.begin(), text.end())));
        for (const std::string& converted : {Ucs2ToGbk(text), Utf16ToBig5(text)}) {
            EXPECT_FALSE(converted.empty());
            EXPECT_LE(converted.size(), 2 * text.size());
            EXPECT_EQ(converted.find('\0'), std::string::npos);
            EXPECT_TRUE(WholeCharacters(converted));
        }
    }
}

TEST(HostileUcs2, LoneSurrogateBecomesTheDefaultCharacter) {
    EXPECT_EQ(Ucs2ToGbk(u"A\xDBFF"
                        u"B"),
              "A?B");
    EXPECT_EQ(Ucs2ToGbk(u"\xDC00"), "?");
    EXPECT_EQ(Utf16ToBig5(u"A\xDBFF"
                          u"B"),
              "A? B");
}

const std::string kHostileGbk[] = {
    "\x81",              // lead byte at the end
    "A\x81",             // the same after a letter
    "\x81\x7F",          // lead byte and a byte that cannot trail
    "\x81\x30\x81\x30",  // lead bytes before digits
    "\x80",              // the euro sign of code page 936, one byte
    "\xFF",              // no GBK lead byte
    "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
    "A\xFF"
    "B",
    "\xFE\xFE\xAA\xA1",  // user-defined areas
    "\xD6\xD0\x81",      // a character, then a lead byte alone
    "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80",
};

TEST(HostileGbk, ConversionsNeverGrowPastTheirBounds) {
    for (const std::string& text : kHostileGbk) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::u16string wide = GbkToUtf16(text);
        EXPECT_LE(wide.size(), text.size());
        EXPECT_LE(Utf16ToBig5(wide).size(), 2 * wide.size());
        EXPECT_TRUE(WholeCharacters(SimplifiedToTraditional(text)));
    }
}

// The caller's buffer as the Big5 accessors take it: the text, zero bytes up to the width, guard
// bytes behind.
TEST(HostileGbk, InPlaceBig5StaysInsideTheWidthAndZeroFillsItsTail) {
    constexpr char kGuard = 'G';
    constexpr size_t kGuardBytes = 8;
    for (const std::string& text : kHostileGbk) {
        for (size_t width : {1u, 2u, 3u, 16u, 18u, 25u, 30u}) {
            SCOPED_TRACE(::testing::PrintToString(text) + " in " + std::to_string(width));
            std::string buffer(width + kGuardBytes, kGuard);
            std::fill_n(buffer.begin(), width, '\0');
            text.copy(buffer.data(), std::min(text.size(), width));
            ConvertToBig5InPlace(buffer.data(), width);
            EXPECT_EQ(buffer.substr(width), std::string(kGuardBytes, kGuard));
            const std::string converted(buffer.data(), std::min(buffer.find('\0'), width));
            EXPECT_TRUE(WholeCharacters(converted));
            EXPECT_EQ(buffer.substr(converted.size(), width - converted.size()),
                      std::string(width - converted.size(), '\0'));
        }
    }
}

// Lead bytes are 0x81 to 0xFE in both code pages; 0x80 and 0xFF stand alone.
TEST(WholeCharactersWithin, OnlyLeadBytesTakeATrailByte) {
    const struct {
        std::string text;
        size_t limit;
        size_t kept;
    } kCases[] = {
        {"AB\xD6\xD0", 3, 2},
        {"AB\xD6\xD0", 4, 4},
        {"\x80\x80\x80", 2, 2},
        {"A\xFF"
         "B",
         2, 2},
        {"\xFF\xFF\xFF", 1, 1},
        {"A\x81", 2, 2},
        {"\xFE\xFE", 1, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(WholeCharactersWithin(c.text, c.limit), c.kept)
            << ::testing::PrintToString(c.text) << c.limit;
    }
}

}  // namespace
}  // namespace vossik::codepage
