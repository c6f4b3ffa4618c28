// The pipe and USB-disk layers on a machine without the vendor driver or a
// scanner: nothing counted, nothing opened, no handle left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include "open_handles.h"
#include "pipe_link.h"
#include "process_platform.h"
#include "removable_drives.h"
#include "usb_disk_discovery.h"

namespace kestrane {
namespace {

using testing::AnyRemovableOrCdDrive;
using testing::OpenHandles;

TEST(NoDriverUnderWine, PipeDevicesAreNotCountedAndDoNotOpen) {
    const int before = OpenHandles();
    EXPECT_EQ(CountPipeDevices(ProcessPlatform()), 0);
    LinkHolder link;
    EXPECT_EQ(OpenLink(ProcessPlatform(), link, LinkPipes, 0, 0, 2, 0), -1);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(OpenHandles(), before);
}

TEST(NoDriverUnderWine, NoUsbDiskScannerIsFound) {
    // Vendor commands go to removable and CD drives only; a machine that has one is not this test's.
    if (AnyRemovableOrCdDrive()) GTEST_SKIP() << "a removable or CD drive is present";
    const int before = OpenHandles();
    EXPECT_EQ(CountUsbDiskScanners(ProcessPlatform()), 0);
    LinkHolder link;
    EXPECT_EQ(OpenLink(ProcessPlatform(), link, LinkUsbDisk, 0, 0, 2, 0), -1);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(OpenHandles(), before);
}

}  // namespace
}  // namespace kestrane
