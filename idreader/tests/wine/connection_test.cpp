// The connection exports of the shipped library against the stand-in reader, called as an
// integrator's program calls them.
#include <gtest/gtest.h>

#include <cstring>

#include "reader_folder.h"
#include "vossik.h"

namespace vossik::test {
namespace {

class ShippedConnection : public ::testing::Test {
protected:
    LoadedVossik vossik{TestFolder()};
    SdtapiStandin standin;
    decltype(&::ZEL_InitComm) initComm = VOSSIK_EXPORT(vossik, ZEL_InitComm);
    decltype(&::ZEL_Authenticate) authenticate = VOSSIK_EXPORT(vossik, ZEL_Authenticate);
    decltype(&::ZEL_CloseComm) closeComm = VOSSIK_EXPORT(vossik, ZEL_CloseComm);
    decltype(&::ZEL_GetSAMID) getSamId = VOSSIK_EXPORT(vossik, ZEL_GetSAMID);
    decltype(&::GetManuID) getManuId = VOSSIK_EXPORT(vossik, GetManuID);

    void SetUp() override {
        ASSERT_TRUE(vossik.loaded());
        ASSERT_TRUE(standin.found());
        ASSERT_TRUE(initComm && authenticate && closeComm && getSamId && getManuId);
    }
};

TEST_F(ShippedConnection, InitCommAuthenticateAndCloseComm) {
    EXPECT_EQ(initComm(1001), 1);
    char samId[41] = {};
    EXPECT_EQ(getSamId(samId), 1);
    EXPECT_STREQ(samId, "05.01-12345678-0000012345");
    int serial = 0;
    EXPECT_EQ(getManuId(&serial), 1);
    EXPECT_EQ(serial, 12345);
    EXPECT_EQ(authenticate(), 1);
    EXPECT_EQ(closeComm(), 1);
    EXPECT_EQ(closeComm(), 0);
    EXPECT_EQ(standin.Log(),
              "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\nSDT_StartFindIDCard 1001 0\n"
              "SDT_SelectIDCard 1001 0\nSDT_ClosePort 1001 0\n");
    EXPECT_EQ(standin.OpenPortCount(), 0);
}

TEST_F(ShippedConnection, AuthenticateTakesItsTwoSleeps) {
    ASSERT_EQ(initComm(1), 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(authenticate(), 1);
    // The two sleeps make 400 ms; the tick counter's granularity and the host's
    // timer may each shave a few milliseconds off what GetTickCount sees.
    EXPECT_GE(GetTickCount() - start, 350u);
}

TEST_F(ShippedConnection, RefusedPortsNeverReachTheReader) {
    EXPECT_EQ(initComm(17), 0);
    EXPECT_EQ(initComm(999), 0);
    EXPECT_EQ(initComm(1017), 0);
    EXPECT_EQ(standin.Log(), "");
    EXPECT_EQ(initComm(-5), 1);
    EXPECT_EQ(standin.Log(), "SDT_OpenPort -5 0\nSDT_GetSAMID -5 0\n");
}

TEST_F(ShippedConnection, SecondInitCommClosesTheFirstPort) {
    ASSERT_EQ(initComm(1001), 1);
    ASSERT_EQ(initComm(2), 1);
    EXPECT_EQ(standin.OpenPortCount(), 1);
    EXPECT_NE(standin.Log().find("SDT_ClosePort 1001 0\nSDT_OpenPort 2 0\n"), std::string::npos);
}

TEST_F(ShippedConnection, NoCardOnTheReader) {
    ASSERT_EQ(initComm(1001), 1);
    standin.SetCardPresent(false);
    EXPECT_EQ(authenticate(), 0);
    EXPECT_EQ(standin.Log().find("SDT_SelectIDCard"), std::string::npos);
}

TEST_F(ShippedConnection, FailedSamIdLeavesThePortOpenWithAnEmptyId) {
    ASSERT_TRUE(standin.SetAnswer("SDT_GetSAMID", 0x41));
    EXPECT_EQ(initComm(1001), 1);
    char samId[41] = {};
    EXPECT_EQ(getSamId(samId), 1);
    EXPECT_STREQ(samId, "");
    int serial = -1;
    EXPECT_EQ(getManuId(&serial), 1);
    EXPECT_EQ(serial, 0);
}

TEST_F(ShippedConnection, AfterCloseTheSamIdTextStaysButTheResultIsZero) {
    ASSERT_EQ(initComm(1001), 1);
    ASSERT_EQ(closeComm(), 1);
    char samId[41] = {};
    EXPECT_EQ(getSamId(samId), 0);
    EXPECT_STREQ(samId, "05.01-12345678-0000012345");
    int serial = -1;
    EXPECT_EQ(getManuId(&serial), 0);
    EXPECT_EQ(serial, 0);
}

TEST_F(ShippedConnection, ReaderWritingPastItsRecordsDoesNoHarm) {
    standin.SetSpill(3000);
    ASSERT_EQ(initComm(1001), 1);
    EXPECT_EQ(authenticate(), 1);
    char samId[41] = {};
    EXPECT_EQ(getSamId(samId), 1);
    EXPECT_STREQ(samId, "05.01-12345678-0000012345");
}

// Whatever 16 bytes the reader answers, the text fits the caller's 25 bytes and the serial is the
// value of bytes 8 to 11 as the caller's int holds it.
TEST_F(ShippedConnection, SamIdFromAnyAnswerOfTheReader) {
    const struct {
        const char* what;
        unsigned char raw[16];
        const char* text;
        int serial;
    } kAnswers[] = {
        {"all bytes 0xFF",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         "02.02-42949672-4294967295",
         -1},
        {"all bytes zero", {}, "00.00-0", 0},
        {"short middle number",
         {0x05, 0x00, 0x01, 0x00, 0x68, 0x10, 0x00, 0x00, 0x39, 0x30},
         "05.01-4200",
         12345},
        {"three-digit first bytes",
         {100, 0, 199, 0, 0x00, 0xE1, 0xF5, 0x05, 0xFF, 0xFF, 0xFF, 0x7F},
         "01.01-10000000-2147483647",
         2147483647},
    };
    for (const auto& answer : kAnswers) {
        SCOPED_TRACE(answer.what);
        standin.SetSamId(answer.raw);
        standin.SetSpill(answer.serial == 0 ? 3000 : 0);
        ASSERT_EQ(initComm(1001), 1);
        char samId[25 + 8] = {};
        std::memset(samId + 25, 0xCC, 8);
        EXPECT_EQ(getSamId(samId), 1);
        EXPECT_EQ(std::string(samId, strnlen(samId, 25)), answer.text);
        EXPECT_EQ(std::string(samId + 25, 8), std::string(8, '\xCC'));
        int serial = 0;
        EXPECT_EQ(getManuId(&serial), 1);
        EXPECT_EQ(serial, answer.serial);
    }
}

TEST_F(ShippedConnection, NullPointersGiveZero) {
    ASSERT_EQ(initComm(1001), 1);
    EXPECT_EQ(getSamId(nullptr), 0);
    EXPECT_EQ(getManuId(nullptr), 0);
}

TEST_F(ShippedConnection, ExportsByOrdinalMatchTheirNames) {
    const std::pair<int, const char*> kOrdinals[] = {
        {1, "ZEL_InitComm"},          {2, "ZEL_Authenticate"},
        {3, "ZEL_Read_Content"},      {4, "ZEL_CloseComm"},
        {5, "GetPeopleName"},         {6, "GetPeopleSex"},
        {7, "GetPeopleNation"},       {8, "GetPeopleBirthday"},
        {9, "GetPeopleAddress"},      {10, "GetPeopleIDCode"},
        {11, "GetDepartment"},        {12, "GetStartDate"},
        {13, "GetEndDate"},           {14, "ZEL_GetSAMID"},
        {15, "GetPeopleNameBig5"},    {16, "GetPeopleSexBig5"},
        {17, "GetPeopleNationBig5"},  {18, "GetPeopleBirthdayBig5"},
        {19, "GetPeopleAddressBig5"}, {20, "GetPeopleIDCodeBig5"},
        {21, "GetDepartmentBig5"},    {22, "GetStartDateBig5"},
        {23, "GetEndDateBig5"},       {24, "ZEL_GetSAMIDBig5"},
        {25, "ZEL_ReadFPMsg"},        {26, "GetManuID"},
        {27, "ZEL_Read_FPContent"},   {28, "GetFPDate"},
    };
    for (const auto& [ordinal, name] : kOrdinals) {
        const FARPROC byName = GetProcAddress(vossik.module(), name);
        ASSERT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName, GetProcAddress(vossik.module(), MAKEINTRESOURCEA(ordinal))) << name;
    }
}

}  // namespace
}  // namespace vossik::test
