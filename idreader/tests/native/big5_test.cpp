#include <gtest/gtest.h>

#include <vector>

#include "core/big5.h"
#include "core/code_page.h"

namespace vossik {
namespace {

std::string Gbk(const std::u16string& text) { return codepage::Ucs2ToGbk(text); }

TEST(ConvertToBig5, SingleSpaceIsLeftAlone) { EXPECT_EQ(ConvertToBig5(" "), " "); }

TEST(ConvertToBig5, SimplifiedToTraditionalThenBig5) {
    EXPECT_EQ(ConvertToBig5(Gbk(u"陈龙飞 长期")), codepage::Utf16ToBig5(u"陳龍飛 長期"));
    EXPECT_EQ(ConvertToBig5(""), "");
}

// `width` bytes of text with no zero among them, then guard bytes.
std::vector<char> Buffer(const std::string& text, size_t width) {
    std::vector<char> buffer(width + 8, 'G');
    std::fill_n(buffer.begin(), width, '\0');
    std::copy_n(text.begin(), std::min(text.size(), width), buffer.begin());
    return buffer;
}

TEST(ConvertToBig5InPlace, NeverReadsOrWritesPastTheWidth) {
    // Four euro signs of one GBK byte each become four Big5 characters of two bytes: only the
    // whole characters that fit into six bytes are kept.
    std::vector<char> buffer = Buffer("\x80\x80\x80\x80\x80\x80", 6);
    ConvertToBig5InPlace(buffer.data(), 6);
    EXPECT_EQ(std::string(buffer.data(), 6), "\xA3\xE1\xA3\xE1\xA3\xE1");
    EXPECT_EQ(std::string(buffer.data() + 6, 8), std::string(8, 'G'));

    buffer = Buffer("\x80\x80\x80", 5);
    ConvertToBig5InPlace(buffer.data(), 5);
    EXPECT_EQ(std::string(buffer.data(), 5), std::string("\xA3\xE1\xA3\xE1\0", 5));
    EXPECT_EQ(buffer[5], 'G');
}

TEST(ConvertToBig5InPlace, TextWithoutZeroIsBoundedByTheWidth) {
    std::vector<char> buffer(8, 'A');
    buffer[4] = 'G';
    ConvertToBig5InPlace(buffer.data(), 4);
    EXPECT_EQ(std::string(buffer.data(), 8), "AAAAGAAA");
}

TEST(ConvertToBig5InPlace, ShorterResultIsZeroFilledToTheWidth) {
    std::vector<char> buffer = Buffer(Gbk(u"中文"), 8);
    buffer[5] = 'x';  // behind the text's zero byte, inside the width
    ConvertToBig5InPlace(buffer.data(), 8);
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("\xA4\xA4\xA4\xE5\0\0\0\0", 8));
}

}  // namespace
}  // namespace vossik
