// The auto-detection through the shipped Win32 platform under Wine: no driver
// pipes, no scanner drive, and the simulated module behind COM1 at 38400 baud
// (serial_line_host runs this program with it at the far end of a
// pseudo-terminal). Each silent baud costs the password's 1 s wait.
#include <windows.h>

#include <gtest/gtest.h>

#include "module_command_set.h"
#include "open_handles.h"
#include "process_platform.h"
#include "removable_drives.h"

namespace kestrane {
namespace {

using testing::AnyRemovableOrCdDrive;
using testing::OpenHandles;

constexpr std::int32_t kNoKind = -99;
// The simulated module's password.
constexpr std::uint32_t kModulePassword = 0;

class AutoDetectUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        // Vendor commands go to removable and CD drives; a machine that has one is not this test's.
        if (AnyRemovableOrCdDrive()) GTEST_SKIP() << "a removable or CD drive is present";
        before = OpenHandles();
    }

    int before = 0;
    LinkHolder holder;
    std::int32_t kind = kNoKind;
};

TEST_F(AutoDetectUnderWine, FindsTheModuleOnComOneAtItsBaud) {
    const DWORD start = GetTickCount();
    ASSERT_EQ(AutoDetectLink(ProcessPlatform(), holder, &kind, kModuleAddress, kModulePassword, true), 0);
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(kind, LinkSerial);
    EXPECT_GE(took, 2000u) << "57600 and 115200 baud went unanswered first";
    EXPECT_LT(took, 4000u);
    EXPECT_EQ(OpenHandles(), before + 1) << "the port alone";

    int value = 0;
    EXPECT_EQ(CmdQuery10(holder.get(), kModuleAddress, &value), 0);
    EXPECT_EQ(value, 0x1001);
    EXPECT_EQ(CloseLink(holder), 0);
    EXPECT_EQ(OpenHandles(), before);
}

TEST_F(AutoDetectUnderWine, AWrongPasswordLeavesNothing) {
    EXPECT_EQ(AutoDetectLink(ProcessPlatform(), holder, &kind, kModuleAddress, 0x12345678, true), -1);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(kind, kNoKind);
    EXPECT_EQ(OpenHandles(), before);
}

TEST_F(AutoDetectUnderWine, WithoutTheProofComOneIsTakenAsItOpens) {
    const DWORD start = GetTickCount();
    ASSERT_EQ(AutoDetectLink(ProcessPlatform(), holder, &kind, kModuleAddress, 0, false), 0);
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(kind, LinkSerial);
    EXPECT_EQ(CloseLink(holder), 0);
    EXPECT_EQ(OpenHandles(), before);
}

}  // namespace
}  // namespace kestrane
