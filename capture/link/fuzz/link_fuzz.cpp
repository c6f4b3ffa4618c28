// Outside input into the link: a scanner whose read answers (status,
// delivered bytes, reported length) come from the input, a machine whose
// drive letters and disk interfaces do, and a whole capture session whose
// scanner answers every command from the input. None may overrun a buffer,
// hand back more than was asked, leave the busy flag set or a handle open.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Kestrane.h"
#include "capture_library.h"
#include "scanner_link.h"
#include "scsi_transport.h"
#include "sim_bench.h"
#include "usb_disk_discovery.h"
#include "usb_disk_link.h"
#include "usb_disk_protocol.h"

namespace {

using namespace kestrane;

// Aborting, rather than returning or throwing, makes the fuzzer record the input as a crash, and
// unlike assert it still works in a build with NDEBUG.
void Require(bool condition) {
    if (!condition) std::abort();
}

// The fields are drawn independently, so an answer may claim completion with no data or a good
// status with a wrong length. Once the input has run out, the draws give their minimum: not
// completed, status 0, no data.
sim::ScsiAnswer FuzzedAnswer(FuzzedDataProvider& input) {
    sim::ScsiAnswer answer;
    answer.completed = input.ConsumeBool();
    answer.status = input.ConsumeBool() ? 0 : input.ConsumeIntegral<std::uint8_t>();
    answer.data = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 4096));
    // Drawn from the full 32-bit range and not tied to the size of the data, so the link cannot
    // rely on the two agreeing.
    if (input.ConsumeBool()) answer.reportedLength = input.ConsumeIntegral<std::uint32_t>();
    return answer;
}

void FuzzReads(FuzzedDataProvider& input) {
    sim::SimScannerWorld world;
    const sim::SimBench bench = sim::BuildBench(world);
    auto script = std::make_shared<sim::ScriptedResponder>();
    bench.scanner->SetDataResponder(script);
    const bool halves = input.ConsumeBool();
    const auto asked = input.ConsumeIntegralInRange<std::uint32_t>(0, 4096);
    script->Push(FuzzedAnswer(input));
    script->Push(FuzzedAnswer(input));

    auto link = std::make_unique<UsbDiskLink>(
        world, world.Open(sim::SimScannerWorld::DrivePath(sim::kBenchScannerLetter)), 128);
    // Exactly the bytes asked for, so that an overrun trips the sanitizer.
    auto buffer = std::make_unique<std::uint8_t[]>(asked == 0 ? 1 : asked);
    if (halves) {
        const int result = ScsiReadHalves(link.get(), buffer.get(), asked);
        // There is no length to check on this path, so an overrun shows only through the exact
        // size of the buffer.
        Require(result == 0 || result == 1);
    } else {
        std::uint32_t length = asked;
        const int result = ScsiRead(link.get(), buffer.get(), length);
        // Success must deliver exactly what was asked; a failure may report less but not more.
        // With 512 asked, result 1 needs length 512, and any other result needs 0 to 512.
        Require(result == 1 ? length == asked : length <= asked);
    }
    // The link owns the handle opened above, so it has to be destroyed before the count can be 0.
    link.reset();
    Require(world.OpenHandleCount() == 0);
}

void FuzzDiscovery(FuzzedDataProvider& input) {
    sim::SimScannerWorld world;
    std::vector<sim::DeviceId> devices;
    for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        const bool scanner = input.ConsumeBool();
        std::shared_ptr<sim::ScsiResponder> responder;
        if (scanner) {
            std::array<std::uint8_t, 2> identity = ScannerIdentity;
            if (input.ConsumeBool())
                identity = {input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>()};
            responder = std::make_shared<sim::SimScanner>(identity);
        } else {
            responder = std::make_shared<sim::ForeignDisk>();
        }
        // The flag is false for one draw in eight, and also once the input has run out.
        devices.push_back(world.AddDevice(responder, input.ConsumeIntegralInRange(0, 7) != 0));
    }
    // The empty test comes first because size() - 1 would wrap round for an empty list. One device
    // may be picked repeatedly, so several letters and interfaces can lead to it.
    auto pickDevice = [&]() -> std::optional<sim::DeviceId> {
        if (devices.empty() || input.ConsumeBool()) return std::nullopt;
        return devices[input.ConsumeIntegralInRange<std::size_t>(0, devices.size() - 1)];
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!input.ConsumeBool()) continue;
        // The range ends one past RamDisk (6), so a drive type without an enumerator occurs too.
        world.SetDrive(letter, static_cast<DriveType>(input.ConsumeIntegralInRange(0, 7)), pickDevice());
    }
    for (int i = input.ConsumeIntegralInRange(0, 6); i > 0; --i) {
        sim::SimInterface entry(input.ConsumeRandomLengthString(64), pickDevice());
        // Sizes fall on both sides of kInterfaceDetailHeaderSize (5), the smallest valid detail
        // block.
        if (input.ConsumeBool()) entry.detailSize = input.ConsumeIntegralInRange<std::uint32_t>(0, 80);
        entry.enumerationFails = input.ConsumeIntegralInRange(0, 9) == 0;
        entry.detailReadFails = input.ConsumeIntegralInRange(0, 9) == 0;
        world.AddDiskInterface(std::move(entry));
    }
    // An exhausted input draws 0 here, so short inputs run with the list missing.
    world.SetInterfaceListMissing(input.ConsumeIntegralInRange(0, 9) == 0);
    for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        world.SetRequestFault(input.ConsumeIntegralInRange(1, 12),
                              {static_cast<sim::RequestFault::Kind>(input.ConsumeIntegralInRange(0, 3)),
                               input.ConsumeIntegral<std::uint32_t>()});
    }

    // Counting must release everything it opened, whatever faults it met. With that settled here,
    // the single handle required after a successful open can only be the link's.
    const int count = CountUsbDiskScanners(world);
    Require(count >= 0 && world.OpenHandleCount() == 0 && world.LiveInterfaceLists() == 0);
    LinkHolder link;
    const int result = OpenUsbDiskLink(world, link, input.ConsumeIntegralInRange(-1, 4), 128);
    Require(result == 0 ? link != nullptr && world.OpenHandleCount() == 1 : link == nullptr);
    if (result == 0) Require(CloseLink(link) == 0);
    Require(world.OpenHandleCount() == 0 && world.LiveInterfaceLists() == 0 &&
            world.UnknownHandleCloses() == 0);
}

// Answers of any size a capture asks for: a run of one byte value, or bytes
// of the input.
sim::ScsiAnswer FuzzedSessionAnswer(FuzzedDataProvider& input) {
    if (!input.ConsumeBool()) return FuzzedAnswer(input);
    sim::ScsiAnswer answer;
    // Seven draws in eight complete, and the status keeps its default, so a session gets past its
    // first commands more often than with FuzzedAnswer.
    answer.completed = input.ConsumeIntegralInRange(0, 7) != 0;
    // A few input bytes yield up to 47000 data bytes this way, where FuzzedAnswer spends one input
    // byte on each.
    answer.data.assign(input.ConsumeIntegralInRange<std::size_t>(0, 47000),
                       input.ConsumeIntegral<std::uint8_t>());
    return answer;
}

bool OneOf(int result, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), result) != allowed.end();
}

void FuzzCaptureSession(FuzzedDataProvider& input) {
    sim::SimScannerWorld world;
    const sim::SimBench bench = sim::BuildBench(world);
    auto script = std::make_shared<sim::ScriptedResponder>();
    bench.scanner->SetDataResponder(script);
    // The script shares the input with the draws below: if it uses everything up, the window
    // values all become -1 and SetBufferEmpty is not called.
    for (int i = 0; i < 24 && input.remaining_bytes() > 0; ++i) script->Push(FuzzedSessionAnswer(input));
    {
        CaptureLibrary library(world);
        Require(library.Init() == LIVESCAN_OK && library.BeginCapture(0) == LIVESCAN_OK);
        // Each range reaches one step outside a 256 by 360 frame at both ends. The result is not
        // checked; the window in force is read back instead.
        library.SetCaptWindow(0, input.ConsumeIntegralInRange(-1, 256), input.ConsumeIntegralInRange(-1, 360),
                              input.ConsumeIntegralInRange(-1, 257), input.ConsumeIntegralInRange(-1, 361));
        int x = 0, y = 0, width = 0, height = 0;
        Require(library.GetCaptWindow(0, &x, &y, &width, &height) == LIVESCAN_OK);
        // Exactly the bytes the caller must provide.
        std::vector<unsigned char> raw(92160);
        // Sized from the window read back, not the one requested: 256 by 360 gives 1078 + 92160 =
        // 93238 bytes. The cast makes the product a size_t, so neither side may be negative.
        std::vector<unsigned char> bmp(1078 + static_cast<std::size_t>(width) * height);
        std::vector<char> desc(LIVESCAN_DESC_SIZE);
        Require(OneOf(library.GetDesc(desc.data()), {LIVESCAN_OK, LIVESCAN_ERR_DEVICE_IO}));
        // The second round runs on whatever state the first left, after a failure as well as a
        // success, with or without the buffer being emptied between.
        for (int round = 0; round < 2; ++round) {
            // A braced list is evaluated left to right, so the raw read runs before the bitmap
            // read.
            const int results[] = {library.GetFPRawData(0, raw.data()), library.GetFPBmpData(0, bmp.data())};
            for (int result : results) {
                Require(OneOf(result, {LIVESCAN_OK, LIVESCAN_ERR_CAPTURE, LIVESCAN_ERR_NOT_INIT,
                                       LIVESCAN_ERR_DEVICE_IO}));
            }
            if (input.ConsumeBool()) library.SetBufferEmpty(nullptr, 0);
        }
        Require(!library.state().g_busy);
    }
    // Checked outside the inner block, because the library must be destroyed before its handles
    // can be expected closed.
    Require(world.OpenHandleCount() == 0 && world.UnknownHandleCloses() == 0);
}

}  // namespace

// One draw picks the target, and an empty input draws 0, which is discovery. Changing the range
// gives saved inputs a different target.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            FuzzDiscovery(input);
            break;
        case 1:
            FuzzReads(input);
            break;
        default:
            FuzzCaptureSession(input);
    }
    return 0;
}
