#include <gtest/gtest.h>

#include <string>

#include "core/sam_id.h"

namespace vossik {
namespace {

std::string TextOf(const SamIdText& text) { return std::string(text.data()); }

struct SamIdCase {
    const char* what;
    SamIdRaw raw;
    const char* text;  // up to the first zero byte
    uint32_t serial;
};

const SamIdCase kCases[] = {
    {"typical reader",
     {0x05, 0x00, 0x01, 0x00, 0x4E, 0x61, 0xBC, 0x00, 0x39, 0x30, 0x00, 0x00},
     "05.01-12345678-0000012345",
     12345},
    {"only the first digit of bytes 0 and 2",
     {12, 0, 255, 0, 0x4E, 0x61, 0xBC, 0x00, 0x39, 0x30},
     "01.02-12345678-0000012345",
     12345},
    {"short middle number ends the text",
     {0x05, 0x00, 0x01, 0x00, 0x68, 0x10, 0x00, 0x00, 0x39, 0x30},
     "05.01-4200",
     12345},
    {"all zero", {}, "00.00-0", 0},
    {"largest values keep eight and ten digits",
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     "02.02-42949672-4294967295",
     4294967295u},
    {"unused bytes play no part",
     {0x05, 0xAA, 0x01, 0xBB, 0x4E, 0x61, 0xBC, 0x00, 0x39, 0x30, 0, 0, 9, 9, 9, 9},
     "05.01-12345678-0000012345",
     12345},
};

TEST(SamId, TextAndSerialFromRawBlocks) {
    for (const auto& c : kCases) {
        EXPECT_EQ(TextOf(FormatSamId(c.raw)), c.text) << c.what;
        EXPECT_EQ(SamSerialOf(c.raw), c.serial) << c.what;
    }
}

TEST(SamId, ShortMiddleNumberStillHoldsTheSerialBehindTheZeroBytes) {
    const SamIdRaw raw = {0x05, 0x00, 0x01, 0x00, 0x68, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const SamIdText text = FormatSamId(raw);
    EXPECT_EQ(std::string(text.data() + 10, 4), std::string(4, '\0'));
    EXPECT_EQ(std::string(text.data() + 14, 11), "-0000000000");
    EXPECT_EQ(std::string(text.data() + 25, 15), std::string(15, '\0'));
}

}  // namespace
}  // namespace vossik
