#include "standin_script.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

TEST(StandinScript, AnswersScriptedNamesAndCountsLimitedEntries) {
    Script script("LIVESCAN_Init=-4;LIVESCAN_GetFPBmpData=0*2;similarity=0.75;quality=80");
    EXPECT_EQ(script.Answer("LIVESCAN_Init"), -4.0);
    EXPECT_EQ(script.Answer("LIVESCAN_Init"), -4.0);
    EXPECT_EQ(script.Answer("LIVESCAN_GetFPBmpData"), 0.0);
    EXPECT_EQ(script.Answer("LIVESCAN_GetFPBmpData"), 0.0);
    EXPECT_EQ(script.Answer("LIVESCAN_GetFPBmpData"), std::nullopt);
    EXPECT_EQ(script.Answer("similarity"), 0.75);
    EXPECT_EQ(script.Answer("LIVESCAN_Close"), std::nullopt);
}

TEST(StandinScript, IgnoresMalformedEntries) {
    Script script(";=3;noValue;x=abc;ok=1;");
    EXPECT_EQ(script.Answer("noValue"), std::nullopt);
    EXPECT_EQ(script.Answer("x"), std::nullopt);
    EXPECT_EQ(script.Answer(""), std::nullopt);
    EXPECT_EQ(script.Answer("ok"), 1.0);
    EXPECT_EQ(Script("").Answer("ok"), std::nullopt);
}

TEST(StandinScript, FingerprintIsFnv1a) {
    const unsigned char bytes[] = {'a'};
    EXPECT_EQ(Fingerprint(bytes, 0), 2166136261u);
    EXPECT_EQ(Fingerprint(bytes, 1), 0xe40c292cu);
}

}  // namespace
}  // namespace standin
