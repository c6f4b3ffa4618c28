// The module texts through the shipped Win32 platform: the language is the one
// GetSystemDefaultLangID reports for the locale the test runs under (LANG, which
// Wine hands on to the program).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "module_command_set.h"
#include "module_text_fixtures.h"
#include "process_platform.h"

namespace kestrane::test {
namespace {

TEST(ModuleTextWin32, FollowsTheSystemDefaultLanguage) {
    const char* locale = std::getenv("LANG");
    ASSERT_NE(locale, nullptr);
    const bool chinese = std::string(locale).starts_with("zh_CN");
    const LANGID language = GetSystemDefaultLangID();
    ASSERT_EQ(language, chinese ? 0x0804 : 0x0409);
    ExpectModuleTexts([](int code) { return ModuleErrorText(ProcessPlatform(), code); }, chinese);
}

}  // namespace
}  // namespace kestrane::test
