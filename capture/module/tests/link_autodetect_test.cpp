#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "module_bench.h"
#include "module_command_set.h"
#include "sim_bench.h"

namespace kestrane::test {
namespace {

constexpr std::uint32_t kPassword = 0x12345678;
// The password's bytes as the module keeps them: the value's least significant byte first.
constexpr std::array<std::uint8_t, 4> kPasswordBytes{0x78, 0x56, 0x34, 0x12};
constexpr std::array<std::uint8_t, 4> kOtherPassword{0x12, 0x34, 0x56, 0x78};
constexpr std::int32_t kNoKind = -99;

// The bauds at which the host spoke on the line, one entry per change.
class LineRecorder final : public sim::SimSerialDevice {
public:
    explicit LineRecorder(std::shared_ptr<sim::SimSerialDevice> line) : line_(std::move(line)) {}

    void Receive(std::uint8_t byte, const sim::LineSettings& line, sim::SimTime now) override {
        if (bauds.empty() || bauds.back() != line.baudRate) bauds.push_back(line.baudRate);
        line_->Receive(byte, line, now);
    }
    std::optional<sim::SimTime> NextByteAt() override { return line_->NextByteAt(); }
    std::uint8_t TakeByte() override { return line_->TakeByte(); }
    void DropArrived(sim::SimTime now) override { line_->DropArrived(now); }

    std::vector<std::uint32_t> bauds;

private:
    std::shared_ptr<sim::SimSerialDevice> line_;
};

// A module of its own behind each transport the case puts in the world.
struct Setup {
    const char* name;
    std::optional<std::array<std::uint8_t, 4>> pipes;  // the password of the module behind the driver
    std::optional<std::array<std::uint8_t, 4>> usbDisk;
    std::optional<std::array<std::uint8_t, 4>> serial;
    std::uint32_t serialBaud = 57600;
};

class DetectWorld {
public:
    explicit DetectWorld(const Setup& setup) {
        if (setup.pipes) {
            sim::SimPipeInterface pipe;
            pipe.path = sim::kBenchPipePath;
            pipe.device = std::make_shared<sim::ModulePipeDriver>(Module(*setup.pipes));
            world.AddPipeInterface(pipe);
        }
        if (setup.usbDisk) {
            const sim::SimBench bench = sim::BuildBench(world);
            bench.capture->SetModule(std::make_shared<sim::ModuleScsi>(Module(*setup.usbDisk)));
        }
        if (setup.serial) {
            recorder = std::make_shared<LineRecorder>(
                std::make_shared<sim::ModuleSerialLine>(Module(*setup.serial), setup.serialBaud));
            world.AddSerialPort(1, recorder);
        }
    }

    std::vector<std::uint32_t> SerialBauds() const {
        return recorder ? recorder->bauds : std::vector<std::uint32_t>{};
    }
    bool SerialOpened() const {
        const auto& opens = world.OpenAttempts();
        return std::find(opens.begin(), opens.end(), "COM1") != opens.end();
    }

    sim::SimScannerWorld world;
    std::vector<std::shared_ptr<sim::FingerprintModule>> modules;
    std::shared_ptr<LineRecorder> recorder;

private:
    std::shared_ptr<sim::FingerprintModule> Module(const std::array<std::uint8_t, 4>& password) {
        auto module = std::make_shared<sim::FingerprintModule>();
        module->SetPassword(password);
        modules.push_back(module);
        return module;
    }
};

const std::vector<std::uint32_t> kAllBauds{57600, 115200, 38400, 19200, 9600};

struct DetectCase {
    Setup setup;
    bool verify;
    int result;
    std::int32_t kind;
    // The bauds tried on COM1 with a password sent, in order.
    std::vector<std::uint32_t> bauds;
    bool serialOpened;
    // Handles the found link holds.
    int handles;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.setup.name; }

class AutoDetectTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(AutoDetectTest, FindsTheFirstTransportThatAnswers) {
    const DetectCase& c = GetParam();
    DetectWorld detect(c.setup);
    LinkHolder holder;
    std::int32_t kind = kNoKind;
    EXPECT_EQ(AutoDetectLink(detect.world, holder, &kind, kModuleAddress, kPassword, c.verify), c.result);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(LinkKindOf(holder.get()), c.result == 0 ? c.kind : -1) << "the found link, or none";
    if (holder) {
        EXPECT_EQ(LinkPacketSize(holder.get()), 128);
    }
    EXPECT_EQ(detect.SerialBauds(), c.bauds);
    EXPECT_EQ(detect.SerialOpened(), c.serialOpened);
    EXPECT_EQ(detect.world.OpenHandleCount(), c.handles) << "nothing but the found link stays open";
    EXPECT_EQ(detect.world.LiveInterfaceLists(), 0);
    CloseLink(holder);
    EXPECT_EQ(detect.world.OpenHandleCount(), 0);
}

const auto kRight = kPasswordBytes;
const auto kWrong = kOtherPassword;

INSTANTIATE_TEST_SUITE_P(
    Transports, AutoDetectTest,
    ::testing::Values(
        // Without the password proof the first transport that opens is taken.
        DetectCase{{"all three, no proof", kRight, kRight, kRight}, false, 0, LinkPipes, {}, false, 3},
        DetectCase{
            {"usb disk and serial, no proof", {}, kRight, kRight}, false, 0, LinkUsbDisk, {}, false, 1},
        DetectCase{{"serial only, no proof", {}, {}, kRight, 9600}, false, 0, LinkSerial, {}, true, 1},
        DetectCase{{"nothing, no proof", {}, {}, {}}, false, -1, kNoKind, {}, true, 0},
        // With the proof, the first transport whose module takes the password.
        DetectCase{{"all three", kRight, kRight, kRight}, true, 0, LinkPipes, {}, false, 3},
        DetectCase{{"pipes refuse", kWrong, kRight, kRight}, true, 0, LinkUsbDisk, {}, false, 1},
        DetectCase{
            {"pipes and usb disk refuse", kWrong, kWrong, kRight}, true, 0, LinkSerial, {57600}, true, 1},
        DetectCase{
            {"serial at 115200", {}, {}, kRight, 115200}, true, 0, LinkSerial, {57600, 115200}, true, 1},
        DetectCase{
            {"serial at 38400", {}, {}, kRight, 38400}, true, 0, LinkSerial, {57600, 115200, 38400}, true, 1},
        DetectCase{{"serial at 9600", {}, {}, kRight, 9600}, true, 0, LinkSerial, kAllBauds, true, 1},
        DetectCase{{"serial at 4800", {}, {}, kRight, 4800}, true, -1, kNoKind, kAllBauds, true, 0},
        DetectCase{{"every module refuses", kWrong, kWrong, kWrong}, true, -1, kNoKind, kAllBauds, true, 0},
        DetectCase{{"nothing", {}, {}, {}}, true, -1, kNoKind, {}, true, 0}));

// Password 0x12345678 goes to the module as 78 56 34 12.
TEST(AutoDetectPassword, GoesOutLeastSignificantByteFirst) {
    DetectWorld detect({"pipes", kRight, {}, {}});
    LinkHolder holder;
    std::int32_t kind = kNoKind;
    ASSERT_EQ(AutoDetectLink(detect.world, holder, &kind, kModuleAddress, kPassword, true), 0);
    const auto& received = detect.modules[0]->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload, (std::vector<std::uint8_t>{0x13, 0x78, 0x56, 0x34, 0x12}));
}

// The holder's link is closed before anything else; after a failure the holder is empty.
TEST(AutoDetectHolder, ClosedFirstAndEmptyAfterFailure) {
    DetectWorld detect({"usb disk", {}, kWrong, {}});
    LinkHolder holder;
    ASSERT_EQ(OpenLink(detect.world, holder, LinkUsbDisk, 0, 0, 3, 0), 0);
    ASSERT_EQ(detect.world.OpenHandleCount(), 1);
    std::int32_t kind = kNoKind;
    EXPECT_EQ(AutoDetectLink(detect.world, holder, &kind, kModuleAddress, kPassword, true), -1);
    EXPECT_FALSE(holder);
    EXPECT_EQ(kind, kNoKind);
    EXPECT_EQ(detect.world.OpenHandleCount(), 0);
    EXPECT_EQ(CloseLink(holder), 1) << "nothing left to close";

    // A holder with a link and a kind out of nowhere: nothing is touched.
    ASSERT_EQ(OpenLink(detect.world, holder, LinkUsbDisk, 0, 0, 3, 0), 0);
    EXPECT_EQ(AutoDetectLink(detect.world, holder, nullptr, kModuleAddress, kPassword, false), -4);
    EXPECT_EQ(LinkPacketSize(holder.get()), 256);
}

TEST(DeviceCounts, CountEveryPipeDeviceAndUsbDiskScanner) {
    sim::SimScannerWorld world;
    sim::BuildModuleBench(world);
    int count = -1;
    EXPECT_EQ(GetPipeDeviceCount(world, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(GetUsbDiskScannerCount(world, &count), 0);
    EXPECT_EQ(count, 2) << "the scanner's drive letter and its disk interface";
    EXPECT_EQ(GetPipeDeviceCount(world, nullptr), -4);
    EXPECT_EQ(GetUsbDiskScannerCount(world, nullptr), -4);
    EXPECT_EQ(world.OpenHandleCount(), 0);

    sim::SimScannerWorld empty;
    EXPECT_EQ(GetPipeDeviceCount(empty, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetUsbDiskScannerCount(empty, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace kestrane::test
