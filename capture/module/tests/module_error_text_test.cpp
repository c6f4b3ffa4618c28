#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module_command_set.h"
#include "module_text_fixtures.h"
#include "sim_scanner_world.h"

namespace kestrane::test {
namespace {

class ModuleErrorTextTest : public ::testing::Test {
protected:
    sim::SimScannerWorld world;

    std::string TextIn(std::uint16_t langId, int code) {
        world.SetSystemDefaultLangId(langId);
        return ModuleErrorText(world, code);
    }
};

TEST_F(ModuleErrorTextTest, ChineseOnAChinesePrcSystem) {
    world.SetSystemDefaultLangId(0x0804);
    ExpectModuleTexts([&](int code) { return ModuleErrorText(world, code); }, true);
}

TEST_F(ModuleErrorTextTest, EnglishOnEveryOtherSystem) {
    for (const std::uint16_t langId : {0x0409, 0x0404, 0x0C04, 0x1004, 0x0004, 0x0000, 0x0411, 0xFFFF}) {
        SCOPED_TRACE(langId);
        world.SetSystemDefaultLangId(langId);
        ExpectModuleTexts([&](int code) { return ModuleErrorText(world, code); }, false);
    }
}

// The language is asked on every call, not once.
TEST_F(ModuleErrorTextTest, FollowsALanguageChange) {
    EXPECT_EQ(TextIn(0x0409, 19), "Password error");
    EXPECT_EQ(TextIn(0x0804, 19), Gbk("口令不正确"));
    EXPECT_EQ(TextIn(0x0409, 19), "Password error");
}

TEST_F(ModuleErrorTextTest, TwoCodesShareOneEnglishText) {
    EXPECT_EQ(TextIn(0x0409, 1), TextIn(0x0409, -2));
    EXPECT_NE(TextIn(0x0804, 1), TextIn(0x0804, -2));
}

// One buffer for every call: the next text overwrites the last, a shorter one
// with its own terminating zero.
TEST_F(ModuleErrorTextTest, OneSharedBuffer) {
    world.SetSystemDefaultLangId(0x0409);
    const char* longest = ModuleErrorText(world, 240);
    EXPECT_EQ(std::strlen(longest), 79u);
    const char* shortest = ModuleErrorText(world, 19);
    EXPECT_EQ(shortest, longest);
    EXPECT_STREQ(shortest, "Password error");
    world.SetSystemDefaultLangId(0x0804);
    EXPECT_EQ(ModuleErrorText(world, 0), longest);
}

}  // namespace
}  // namespace kestrane::test
