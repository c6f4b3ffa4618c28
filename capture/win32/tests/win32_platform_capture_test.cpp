// The capture road through the Win32 edge itself: the shipped platform code
// fills and reads back real pass-through buffers, and only the functions
// below DeviceIoControl are replaced by the simulated machine.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "../win32_scsi_request.h"
#include "Kestrane.h"
#include "bench_capture_golden.h"
#include "capture_library.h"
#include "capture_oracle.h"
#include "sim_bench.h"
#include "win32_scanner_platform.h"
#include "world_win32_api.h"

namespace kestrane::win32 {
namespace {

using simulated::AsDevice;
using simulated::g_world;

UINT WINAPI SimGetDriveType(LPCSTR root) { return static_cast<UINT>(g_world->DriveTypeOf(root)); }

// Reads the request out of the buffer the edge filled, as the port driver
// would, and writes the status and the reported length back into it.
BOOL WINAPI SimDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                               LPDWORD returned, LPOVERLAPPED) {
    if (code != IOCTL_SCSI_PASS_THROUGH_DIRECT || in != out || inSize != 80 || outSize != 80) return FALSE;
    auto& header = *static_cast<SCSI_PASS_THROUGH_DIRECT*>(in);
    PassThroughRequest request;
    std::memcpy(request.cdb.data(), header.Cdb, request.cdb.size());
    request.direction = header.DataIn == SCSI_IOCTL_DATA_IN ? DataDirection::In : DataDirection::Out;
    request.data = header.DataBuffer;
    request.transferLength = header.DataTransferLength;
    const PassThroughResult result = g_world->PassThrough(AsDevice(device), request);
    if (!result.completed) return FALSE;
    header.ScsiStatus = result.scsiStatus;
    header.DataTransferLength = result.transferLength;
    *returned = outSize;
    return TRUE;
}

HDEVINFO WINAPI NoDeviceList(const GUID*, PCSTR, HWND, DWORD) { return INVALID_HANDLE_VALUE; }

Win32DeviceApi SimulatedApi() {
    Win32DeviceApi api;
    api.getDriveType = SimGetDriveType;
    api.createFile = simulated::WorldCreateFile;
    api.closeHandle = simulated::WorldCloseHandle;
    api.deviceIoControl = SimDeviceIoControl;
    api.getClassDevs = NoDeviceList;
    return api;
}

// Requests after Init: two probes, then the trigger and its acknowledgement,
// the image command and its two halves.
constexpr int kFirstHalfRequest = 2 + 4;
// After Init, the first description page: its command, then its halves.
constexpr int kFirstPageHalfRequest = 2 + 2;

class Win32CaptureRoad : public ::testing::Test {
protected:
    void SetUp() override {
        bench_ = sim::BuildBench(world_);
        g_world = &world_;
    }
    void TearDown() override {
        library_.reset();
        EXPECT_EQ(world_.OpenHandleCount(), 0);
        g_world = nullptr;
    }

    int Capture(std::vector<std::uint8_t>& raw) {
        raw.assign(92160, 0xCC);
        if (library_->Init() != LIVESCAN_OK || library_->BeginCapture(0) != LIVESCAN_OK) return -1000;
        return library_->GetFPRawData(0, raw.data());
    }

    sim::SimScannerWorld world_;
    sim::SimBench bench_;
    Win32ScannerPlatform platform_{SimulatedApi()};
    std::unique_ptr<CaptureLibrary> library_ = std::make_unique<CaptureLibrary>(platform_);
};

TEST_F(Win32CaptureRoad, CapturesThePinnedImage) {
    ASSERT_EQ(library_->Init(), LIVESCAN_OK);
    ASSERT_EQ(library_->BeginCapture(0), LIVESCAN_OK);
    std::vector<std::uint8_t> bmp(testing::kBenchBmpBytes);
    ASSERT_EQ(library_->GetFPBmpData(0, bmp.data()), LIVESCAN_OK);
    EXPECT_EQ(oracle::Fnv1a(bmp.data(), bmp.size()), testing::kBenchBmpFnv1a);
}

TEST_F(Win32CaptureRoad, ReportsOfTheDriveThatAreNoFullGoodHalfAreDeviceErrors) {
    struct Case {
        const char* name;
        int request;
        sim::RequestFault fault;
        std::size_t requestsSent;  // nothing is asked after the faulty half
    };
    const Case cases[] = {
        {"first half 50176 for 46080",
         kFirstHalfRequest,
         {sim::RequestFault::Kind::ReportLength, 50176},
         kFirstHalfRequest},
        {"first half 92160 for 46080",
         kFirstHalfRequest,
         {sim::RequestFault::Kind::ReportLength, 92160},
         kFirstHalfRequest},
        {"second half 92160 for 46080",
         kFirstHalfRequest + 1,
         {sim::RequestFault::Kind::ReportLength, 92160},
         kFirstHalfRequest + 1},
        {"first half with CHECK CONDITION",
         kFirstHalfRequest,
         {sim::RequestFault::Kind::CheckCondition, 0},
         kFirstHalfRequest},
    };
    for (const Case& c : cases) {
        sim::SimScannerWorld world;
        sim::BuildBench(world);
        g_world = &world;
        Win32ScannerPlatform platform(SimulatedApi());
        CaptureLibrary library(platform);
        ASSERT_EQ(library.Init(), LIVESCAN_OK) << c.name;
        ASSERT_EQ(library.BeginCapture(0), LIVESCAN_OK) << c.name;
        world.SetRequestFault(c.request, c.fault);
        std::vector<std::uint8_t> raw(92160, 0xCC);
        EXPECT_EQ(library.GetFPRawData(0, raw.data()), LIVESCAN_ERR_DEVICE_IO) << c.name;
        EXPECT_EQ(world.Requests().size(), c.requestsSent) << c.name;
        EXPECT_EQ(raw, std::vector<std::uint8_t>(92160, 0)) << c.name;
    }
    g_world = &world_;
}

TEST_F(Win32CaptureRoad, OverReportedDescriptionPagesAreDeviceErrors) {
    for (const std::uint32_t reported : {351u, 400u}) {
        sim::SimScannerWorld world;
        sim::BuildBench(world);
        g_world = &world;
        Win32ScannerPlatform platform(SimulatedApi());
        CaptureLibrary library(platform);
        ASSERT_EQ(library.Init(), LIVESCAN_OK);
        world.SetRequestFault(kFirstPageHalfRequest, {sim::RequestFault::Kind::ReportLength, reported});
        std::array<char, 1024> desc;
        desc.fill(char(0xCC));
        EXPECT_EQ(library.GetDesc(desc.data()), LIVESCAN_ERR_DEVICE_IO) << reported;
        EXPECT_EQ(world.Requests().size(), std::size_t{kFirstPageHalfRequest}) << reported;
        std::array<char, 1024> untouched;
        untouched.fill(char(0xCC));
        EXPECT_EQ(desc, untouched) << reported;
    }
    g_world = &world_;
}

}  // namespace
}  // namespace kestrane::win32
