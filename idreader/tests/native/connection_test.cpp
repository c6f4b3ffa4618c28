#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "simulated_reader_calls.h"

namespace vossik {
namespace {

class Connection : public ::testing::Test {
protected:
    SimulatedLibrary lib;
    ReaderContext& context = lib.context;
    standin::SimulatedReader& sim = lib.reader.sim;

    std::string SamId() {
        char out[41] = {};
        CopySamId(context, out);
        return out;
    }
};

TEST_F(Connection, PortFilterOnBothSidesOfEachBoundary) {
    const std::pair<int, bool> kPorts[] = {
        {-5, true},    {0, true},     {1, true},         {16, true},         {17, false},  {18, false},
        {500, false},  {998, false},  {999, false},      {1000, true},       {1001, true}, {1016, true},
        {1017, false}, {2000, false}, {INT32_MIN, true}, {INT32_MAX, false},
    };
    for (const auto& [port, accepted] : kPorts) {
        EXPECT_EQ(IsAcceptedPort(port), accepted) << port;
        SimulatedLibrary fresh;
        EXPECT_EQ(InitComm(fresh.context, port), accepted ? 1 : 0) << port;
        EXPECT_EQ(fresh.reader.sim.Log().empty(), !accepted) << port;
    }
}

TEST_F(Connection, InitCommOpensThePortAndReadsTheSamId) {
    EXPECT_EQ(InitComm(context, 1001), 1);
    EXPECT_EQ(sim.Log(), "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\n");
    EXPECT_TRUE(context.state.portOpen);
    EXPECT_EQ(context.state.readerPort, 1001);
    EXPECT_EQ(SamId(), "05.01-12345678-0000012345");
    int serial = -1;
    EXPECT_EQ(GetManuId(context, &serial), 1);
    EXPECT_EQ(serial, 12345);
}

TEST_F(Connection, FailedOpenKeepsThePortNumberAndLeavesThePortClosed) {
    sim.SetAnswer("SDT_OpenPort", 0x01);
    EXPECT_EQ(InitComm(context, 3), 0);
    EXPECT_FALSE(context.state.portOpen);
    EXPECT_EQ(context.state.readerPort, 3);
    EXPECT_EQ(sim.Log(), "SDT_OpenPort 3 0\n");
}

TEST_F(Connection, FailedSamIdStillOpensWithAnEmptyId) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    sim.SetAnswer("SDT_GetSAMID", 0x41);
    EXPECT_EQ(InitComm(context, 1002), 1);
    EXPECT_EQ(SamId(), "");
    int serial = -1;
    EXPECT_EQ(GetManuId(context, &serial), 1);
    EXPECT_EQ(serial, 0);
    char out[8] = {};
    EXPECT_EQ(CopySamId(context, out), 1);
    EXPECT_EQ(out[0], '\0');
}

TEST_F(Connection, SecondInitCommClosesTheOpenPortFirst) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    EXPECT_EQ(InitComm(context, 1002), 1);
    EXPECT_EQ(sim.Log(),
              "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\n"
              "SDT_ClosePort 1001 0\nSDT_OpenPort 1002 0\nSDT_GetSAMID 1002 0\n");
    EXPECT_EQ(sim.OpenPorts(), std::set<int>{1002});
}

TEST_F(Connection, RefusedPortAfterAnOpenOneStillClosesTheOldPort) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    EXPECT_EQ(InitComm(context, 17), 0);
    EXPECT_TRUE(sim.OpenPorts().empty());
    EXPECT_FALSE(context.state.portOpen);
    EXPECT_EQ(SamId(), "");
}

TEST_F(Connection, ReaderWritingPastTheSamIdStaysInItsBuffer) {
    sim.SetSpill(2000);
    EXPECT_EQ(InitComm(context, 1001), 1);
    EXPECT_EQ(SamId(), "05.01-12345678-0000012345");
    EXPECT_EQ(context.state.samIdRaw[15], 0x00);
}

TEST_F(Connection, AuthenticateFindsAndSelectsWithTwoSleeps) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    sim.SetSpill(3000);
    EXPECT_EQ(Authenticate(context), 1);
    EXPECT_TRUE(context.state.cardSelected);
    EXPECT_EQ(lib.host.sleeps, (std::vector<unsigned>{200, 200}));
    EXPECT_NE(sim.Log().find("SDT_StartFindIDCard 1001 0\nSDT_SelectIDCard 1001 0\n"), std::string::npos);
}

TEST_F(Connection, AuthenticateFailures) {
    struct Case {
        const char* what;
        const char* function;
        int answer;
        std::vector<unsigned> sleeps;
    };
    const Case kCases[] = {
        {"no card found", "SDT_StartFindIDCard", 0x80, {200}},
        {"found answers 0x90, not 0x9F", "SDT_StartFindIDCard", 0x90, {200}},
        {"selection fails", "SDT_SelectIDCard", 0x81, {200, 200}},
    };
    for (const auto& c : kCases) {
        SimulatedLibrary fresh;
        ASSERT_EQ(InitComm(fresh.context, 1), 1);
        fresh.context.state.cardSelected = true;
        fresh.reader.sim.SetAnswer(c.function, c.answer);
        EXPECT_EQ(Authenticate(fresh.context), 0) << c.what;
        EXPECT_FALSE(fresh.context.state.cardSelected) << c.what;
        EXPECT_EQ(fresh.host.sleeps, c.sleeps) << c.what;
    }
}

TEST_F(Connection, AuthenticateWithoutAPortAnswersAtOnce) {
    EXPECT_EQ(Authenticate(context), 0);
    EXPECT_TRUE(lib.host.sleeps.empty());
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(Connection, CloseCommClosesOnceAndKeepsTheSamIdText) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    EXPECT_EQ(CloseComm(context), 1);
    EXPECT_EQ(CloseComm(context), 0);
    EXPECT_EQ(sim.Log().find("SDT_ClosePort"), sim.Log().rfind("SDT_ClosePort"));
    char out[41] = {};
    EXPECT_EQ(CopySamId(context, out), 0);
    EXPECT_STREQ(out, "05.01-12345678-0000012345");
    int serial = -1;
    EXPECT_EQ(GetManuId(context, &serial), 0);
    EXPECT_EQ(serial, 0);
}

TEST_F(Connection, CloseCommReportsAFailedClose) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    sim.SetAnswer("SDT_ClosePort", 0x01);
    EXPECT_EQ(CloseComm(context), 0);
    EXPECT_FALSE(context.state.portOpen);
}

TEST_F(Connection, CopySamIdWritesNoTerminatingZero) {
    ASSERT_EQ(InitComm(context, 1001), 1);
    char out[30];
    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(CopySamId(context, out), 1);
    EXPECT_EQ(std::string(out, 26), "05.01-12345678-0000012345#");
}

// The flags through the connection events; the read rows belong with the card reads.
TEST_F(Connection, Lifecycle) {
    struct Flags {
        bool portOpen, cardSelected, contentRead, fingerprintPresent;
        bool operator==(const Flags&) const = default;
    };
    const auto flags = [&] {
        const ConnectionState& s = context.state;
        return Flags{s.portOpen, s.cardSelected, s.contentRead, s.fingerprintPresent};
    };
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    context.state.contentRead = context.state.fingerprintPresent = true;  // as an earlier read left them
    InitComm(context, 1001);
    EXPECT_EQ(flags(), (Flags{true, false, true, true}));
    Authenticate(context);
    EXPECT_EQ(flags(), (Flags{true, true, true, true}));
    sim.SetAnswer("SDT_OpenPort", 0x01);
    InitComm(context, 1002);
    EXPECT_EQ(flags(), (Flags{false, true, true, true}));
    sim.SetAnswer("SDT_OpenPort", 0x90);
    InitComm(context, 1002);
    sim.SetCardPresent(false);
    Authenticate(context);
    EXPECT_EQ(flags(), (Flags{true, false, true, true}));
    CloseComm(context);
    EXPECT_EQ(flags(), (Flags{false, false, true, true}));
}

}  // namespace
}  // namespace vossik
