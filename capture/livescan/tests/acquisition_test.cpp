// Captures and description reads end to end: the library over the simulated
// bench, whose scanner parses every frame and answers the capture commands.
// Images are checked against the oracle, never against the pipeline's code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "Kestrane.h"
#include "bench_capture_golden.h"
#include "capture_library.h"
#include "capture_oracle.h"
#include "sim_bench_images.h"
#include "sim_fixture.h"
#include "test_bytes.h"
#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

using oracle::Bytes;
using sim::AckFault;
using sim::BulkFault;
using sim::RequestFault;
using ::testing::ElementsAre;

// 256 x 360, one byte per pixel; the scanner sends it as two halves of 46080.
constexpr std::size_t kRawBytes = 92160;
constexpr oracle::Window kFullWindow{0, 0, 256, 360};
// Differs from 0x00 and 0xFB, the two values of the uniform images, so a buffer still full of it
// was not written.
constexpr std::uint8_t kUntouched = 0xCC;
// The bench probes the foreign stick on D: and then finds the scanner on E:.
constexpr int kProbesPerOpen = 2;

Bytes Filled(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// The default levels are those the library has after Init, LibraryState::kDefaultLevel.
Bytes WindowOracle(oracle::Window w, int brightness = 127, int contrast = 127,
                   const Bytes& sensor = sim::BenchSensorImage()) {
    return oracle::WindowImage(sensor, w, brightness, contrast);
}

// A raw image as the library hands it out: the window's bytes, then zeros to
// the end of the 92160-byte buffer.
Bytes RawOracle(const Bytes& window) {
    // Works on a copy, as callers use the same window for the BMP check. A 100 x 50 window gives
    // 5000 image bytes and 87160 zeros.
    Bytes raw = window;
    raw.resize(kRawBytes, 0);
    return raw;
}

class AcquisitionTest : public ::testing::Test {
protected:
    // The library goes first, so that its destructor has run before the world is searched for open
    // handles. Both checks apply to the fault tests as well: even there the host must write
    // well-formed frames.
    void TearDown() override {
        library.reset();
        testing::ExpectNothingLeftOpen(world);
        EXPECT_EQ(bench.capture->RejectedFrames(), 0) << "the host wrote a malformed frame";
    }

    // Also called on an open library, to run Init a second time. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void Begin() {
        ASSERT_EQ(library->Init(), LIVESCAN_OK);
        ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    }

    // One raw capture into a buffer of exactly 92160 bytes, so that a byte
    // written past it trips the sanitizer.
    int Raw(Bytes& raw, int channel = 0) {
        // Filled anew at each call, so an image left from an earlier capture cannot pass for the
        // new one.
        raw.assign(kRawBytes, kUntouched);
        return library->GetFPRawData(channel, raw.data());
    }

    // One BMP capture into a buffer of exactly 1078 + width x height bytes.
    int Bmp(Bytes& bmp, oracle::Window w) {
        // w must have the size of the window set in the library, which is not told the buffer's
        // length. 7 x 60 gives 1078 + 420 = 1498 bytes.
        bmp.assign(1078 + static_cast<std::size_t>(w.width) * w.height, kUntouched);
        return library->GetFPBmpData(0, bmp.data());
    }

    // Each opening of the scanner costs kProbesPerOpen probes on this bench, so twice that number
    // means it was opened a second time.
    int IdentityProbes() const {
        const auto opcodes = testing::Opcodes(world);
        return static_cast<int>(std::count(opcodes.begin(), opcodes.end(), CdbIdentify));
    }

    // Only commands the simulated scanner accepted, in order; a command whose write failed is not
    // among them.
    std::vector<std::uint8_t> CommandBytes() const {
        std::vector<std::uint8_t> commands;
        for (const auto& c : bench.capture->Commands()) commands.push_back(c.command);
        return commands;
    }

    // The order of these members matters: the bench is built into the world and the library runs
    // on it, so world must be constructed first and destroyed last.
    sim::SimScannerWorld world;
    sim::SimBench bench = sim::BuildBench(world);
    std::unique_ptr<CaptureLibrary> library = std::make_unique<CaptureLibrary>(world);
};

TEST_F(AcquisitionTest, RawCaptureOfTheFullWindowAtTheDefaults) {
    Begin();
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, WindowOracle(kFullWindow));
    EXPECT_FALSE(library->state().g_busy);
    EXPECT_EQ(library->State(), CaptureState::Capturing) << "the capture stays begun";

    // Trigger, its acknowledgement, the image command and the frame in two halves.
    const auto& requests = world.Requests();
    // The requests of Init come first in the log; BeginCapture adds none, so the capture starts at
    // index kProbesPerOpen.
    ASSERT_EQ(requests.size(), kProbesPerOpen + 5u);
    std::vector<std::pair<int, std::uint32_t>> seen;
    for (std::size_t i = kProbesPerOpen; i < requests.size(); ++i)
        seen.emplace_back(requests[i].cdb[0], requests[i].transferLength);
    EXPECT_THAT(seen, ElementsAre(std::pair{0x86, 13u}, std::pair{0x85, 64u}, std::pair{0x86, 13u},
                                  std::pair{0x85, 46080u}, std::pair{0x85, 46080u}));
    // The last byte is the sum of the five before the final two: 01 + 00 + 04 + 30 + 00 = 35 in
    // hex. The image command has 3F in place of 30 and so ends in 44.
    EXPECT_EQ(requests[kProbesPerOpen].dataOut, test::Hex("EF 01 FF FF FF FF 01 00 04 30 00 00 35"));
    EXPECT_EQ(requests[kProbesPerOpen + 2].dataOut, test::Hex("EF 01 FF FF FF FF 01 00 04 3F 00 00 44"));
    // The scanner's handle alone; the one used to probe the foreign stick has been closed again.
    EXPECT_EQ(world.OpenHandleCount(), 1);
}

TEST_F(AcquisitionTest, BmpCaptureOfTheFullWindowIsTheGoldenImage) {
    Begin();
    Bytes bmp;
    ASSERT_EQ(Bmp(bmp, kFullWindow), LIVESCAN_OK);
    // Checked twice: against the oracle, and below by size and hash against fixed values, so that
    // a change made to library and oracle alike still shows. The size is 1078 + 92160 = 93238.
    EXPECT_EQ(bmp, oracle::Bmp(WindowOracle(kFullWindow), 256, 360));
    ASSERT_EQ(bmp.size(), testing::kBenchBmpBytes);
    EXPECT_EQ(oracle::Fnv1a(bmp.data(), bmp.size()), testing::kBenchBmpFnv1a);
}

TEST_F(AcquisitionTest, SmallWindowWithOtherLevels) {
    Begin();
    constexpr oracle::Window kSmall{10, 20, 100, 50};
    ASSERT_EQ(library->SetCaptWindow(0, 10, 20, 100, 50), LIVESCAN_OK);
    ASSERT_EQ(library->SetBright(0, 90), LIVESCAN_OK);
    ASSERT_EQ(library->SetContrast(0, 180), LIVESCAN_OK);
    const Bytes window = WindowOracle(kSmall, 90, 180);
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, RawOracle(window));
    // The first row comes from frame row 69.
    const Bytes frame = oracle::CorrectedFrame(sim::BenchSensorImage());
    // Images start with the window's bottom row: 20 + 50 - 1 = 69. With column 10 the first byte
    // comes from frame index 69 * 256 + 10 = 17674.
    EXPECT_EQ(raw[0], oracle::Tone(frame[69 * 256 + 10], 90, 180));

    Bytes bmp;
    ASSERT_EQ(Bmp(bmp, kSmall), LIVESCAN_OK);
    EXPECT_EQ(bmp, oracle::Bmp(window, 100, 50));
}

// The library keeps its tone table between captures: each image follows the
// levels set before it, one level changed at a time and back again.
TEST_F(AcquisitionTest, EachCaptureTakesTheLevelsSetBeforeIt) {
    Begin();
    // Covers the key of the cached tone table: {90, 127} to {90, 180} changes only the contrast
    // and {90, 180} to {200, 180} only the brightness, so a cache that compared just one of them
    // would hand out a stale image. The last pair returns to the first.
    const std::pair<int, int> levels[] = {{127, 127}, {90, 127}, {90, 180},
                                          {200, 180}, {200, 85}, {127, 127}};
    for (const auto& [brightness, contrast] : levels) {
        SCOPED_TRACE(std::to_string(brightness) + " " + std::to_string(contrast));
        ASSERT_EQ(library->SetBright(0, brightness), LIVESCAN_OK);
        ASSERT_EQ(library->SetContrast(0, contrast), LIVESCAN_OK);
        Bytes raw;
        ASSERT_EQ(Raw(raw), LIVESCAN_OK);
        EXPECT_EQ(raw, RawOracle(WindowOracle(kFullWindow, brightness, contrast)));
    }
}

TEST_F(AcquisitionTest, OddWidthBmpRowsHaveNoPadding) {
    Begin();
    // The rows end exactly at the frame's edge, 300 + 60 = 360, which is still allowed. A width of
    // 7 would need one padding byte per row under the usual 4-byte alignment of BMP rows; here a
    // row takes 7 bytes.
    constexpr oracle::Window kOdd{3, 300, 7, 60};
    ASSERT_EQ(library->SetCaptWindow(0, 3, 300, 7, 60), LIVESCAN_OK);
    Bytes bmp;
    ASSERT_EQ(Bmp(bmp, kOdd), LIVESCAN_OK);
    EXPECT_EQ(bmp, oracle::Bmp(WindowOracle(kOdd), 7, 60));
}

TEST_F(AcquisitionTest, NoFingerGivesTheMappedEmptyFrame) {
    bench.capture->SetSensorImage(sim::EmptySensorImage());
    Begin();
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, WindowOracle(kFullWindow, 127, 127, sim::EmptySensorImage()));
    // 251 is 0xFB, so the default levels map this value to itself. The fixed number stands beside
    // the oracle's answer as a second, independent check.
    EXPECT_EQ(raw, Filled(kRawBytes, 251)) << "0xFB through the default tone map";
}

// 0x1203 & 0xFF is 3, and both the trigger and the image command carry it. A channel other than 0
// is not refused here.
TEST_F(AcquisitionTest, TheChannelsLowByteGoesToTheScanner) {
    Begin();
    Bytes raw;
    ASSERT_EQ(Raw(raw, 0x1203), LIVESCAN_OK);
    const auto& commands = bench.capture->Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].parameter, 3);
    EXPECT_EQ(commands[1].parameter, 3);
}

// The refusals come in order: not initialised, then not begun. The null buffers are tried only
// once the capture has begun, so that neither of the earlier refusals can hide LIVESCAN_ERR_PARAM.
TEST_F(AcquisitionTest, CallsBeforeInitOrBeginTouchNothing) {
    Bytes raw, bmp;
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(Bmp(bmp, kFullWindow), LIVESCAN_ERR_NOT_INIT);
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_NOT_BEGUN);
    EXPECT_EQ(Bmp(bmp, kFullWindow), LIVESCAN_ERR_NOT_BEGUN);
    // Each helper call refills its buffer, so these two lines speak for the calls refused with
    // LIVESCAN_ERR_NOT_BEGUN.
    EXPECT_EQ(raw, Filled(kRawBytes, kUntouched));
    EXPECT_EQ(bmp, Filled(bmp.size(), kUntouched));
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    EXPECT_EQ(library->GetFPRawData(0, nullptr), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(library->GetFPBmpData(0, nullptr), LIVESCAN_ERR_PARAM);
    EXPECT_TRUE(bench.capture->Commands().empty());
    EXPECT_FALSE(library->state().g_busy);
}

TEST_F(AcquisitionTest, WindowLeftOutsideTheFrameByInitIsRefusedBeforeTheTrigger) {
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->SetCaptWindow(0, 10, 20, 100, 50), LIVESCAN_OK);
    // Init keeps the origin and resets the size: 10 + 256 columns, 20 + 360 rows.
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    Bytes raw, bmp;
    // 10 + 256 = 266 exceeds the 256 columns and 20 + 360 = 380 the 360 rows. The window is
    // refused as a whole, not clipped, and before a command reaches the scanner.
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_PARAM);
    bmp.assign(1078 + 256 * 360, kUntouched);
    EXPECT_EQ(library->GetFPBmpData(0, bmp.data()), LIVESCAN_ERR_PARAM);
    EXPECT_EQ(raw, Filled(kRawBytes, kUntouched));
    EXPECT_EQ(bmp, Filled(bmp.size(), kUntouched));
    EXPECT_TRUE(bench.capture->Commands().empty());
    EXPECT_FALSE(library->state().g_busy);
    int x = 0, y = 0, w = 0, h = 0;
    // The refusal does not repair the window: it is reported as Init left it, and captures fail
    // until SetCaptWindow sets one that fits.
    ASSERT_EQ(library->GetCaptWindow(0, &x, &y, &w, &h), LIVESCAN_OK);
    EXPECT_THAT((std::vector<int>{x, y, w, h}), ElementsAre(10, 20, 256, 360));
    // A window set anew captures again.
    ASSERT_EQ(library->SetCaptWindow(0, 10, 20, 100, 50), LIVESCAN_OK);
    EXPECT_EQ(Raw(raw), LIVESCAN_OK);
}

// --- Empty-buffer mode -----------------------------------------------------

TEST_F(AcquisitionTest, BufferEmptyFirstGivesTheNoFingerImageOnce) {
    // The request comes before the first image here, which selects the mode whose uniform image is
    // 0xFB. Asked for after an image, it is 0x00, as in
    // ImageFirstMakesEveryLaterEmptyRequestAZeroImage.
    bench.capture->SetSensorImage(sim::EmptySensorImage());
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, Filled(kRawBytes, 0xFB));
    EXPECT_THAT(CommandBytes(), ElementsAre(0x30, 0x3F)) << "triggered and read all the same";
    // The request is spent: the next image is an ordinary one.
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, Filled(kRawBytes, 251));
}

// In this mode the request yields to a finger: the real image is handed out, and the request is
// spent all the same.
TEST_F(AcquisitionTest, BufferEmptyFirstWithAFingerGivesTheImage) {
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, WindowOracle(kFullWindow));
    EXPECT_FALSE(library->state().g_emptyRequested);
}

TEST_F(AcquisitionTest, ImageFirstMakesEveryLaterEmptyRequestAZeroImage) {
    Begin();
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    // Two rounds, because the mode must hold: one image before the first request is enough to make
    // each later request give a single zero image, with the finger image back at the capture after
    // it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
        EXPECT_FALSE(library->state().g_emptyMode);
        ASSERT_EQ(Raw(raw), LIVESCAN_OK);
        EXPECT_EQ(raw, Filled(kRawBytes, 0x00)) << round;
        ASSERT_EQ(Raw(raw), LIVESCAN_OK);
        EXPECT_EQ(raw, WindowOracle(kFullWindow)) << round;
    }
}

TEST_F(AcquisitionTest, EmptyRequestStaysPendingThroughAFailedCall) {
    bench.capture->SetSensorImage(sim::EmptySensorImage());
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    Bytes raw;
    // A capture refused before it starts must not use up the request; it is left for the first one
    // that succeeds.
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_NOT_BEGUN);
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, Filled(kRawBytes, 0xFB));
}

TEST_F(AcquisitionTest, InitKeepsAPendingRequestAndTheNextImageLatchesPlain) {
    Begin();
    ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    // The second Init drops the mode but not the request. The bench still shows a finger, for
    // which BufferEmptyFirstWithAFingerGivesTheImage gets the real image; the zeros below show
    // that the plain mode answered instead.
    Begin();
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, Filled(kRawBytes, 0x00));
}

TEST_F(AcquisitionTest, EmptyImagesAsBmpFillTheWindow) {
    bench.capture->SetSensorImage(sim::EmptySensorImage());
    constexpr oracle::Window kSmall{10, 20, 100, 50};
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    ASSERT_EQ(library->SetCaptWindow(0, 10, 20, 100, 50), LIVESCAN_OK);
    ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    ASSERT_EQ(library->BeginCapture(0), LIVESCAN_OK);
    Bytes bmp;
    ASSERT_EQ(Bmp(bmp, kSmall), LIVESCAN_OK);
    // 5000 is 100 x 50: in a BMP the uniform value fills the window only, behind the usual header.
    EXPECT_EQ(bmp, oracle::Bmp(Filled(5000, 0xFB), 100, 50));

    // Plain mode: image first, then the request.
    Begin();
    // Needed again after Begin, whose Init put the size back to 256 x 360; with the origin still
    // at 10, 20 the capture would be refused.
    ASSERT_EQ(library->SetCaptWindow(0, 10, 20, 100, 50), LIVESCAN_OK);
    ASSERT_EQ(Bmp(bmp, kSmall), LIVESCAN_OK);
    ASSERT_EQ(library->SetBufferEmpty(nullptr, 0), LIVESCAN_OK);
    ASSERT_EQ(Bmp(bmp, kSmall), LIVESCAN_OK);
    EXPECT_EQ(bmp, oracle::Bmp(Filled(5000, 0x00), 100, 50));
}

// --- Refused triggers and the reconnect ------------------------------------

TEST_F(AcquisitionTest, RefusedTriggerReopensAndTheNextCaptureTriggersAgain) {
    Begin();
    // A nonzero code in the acknowledgement is a refused trigger. The library then opens the
    // scanner again within the same call but does not repeat the trigger: the caller gets
    // LIVESCAN_ERR_CAPTURE and has to capture once more.
    bench.capture->SetAckCode(1);
    Bytes raw;
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_CAPTURE);
    EXPECT_EQ(raw, Filled(kRawBytes, kUntouched));
    EXPECT_EQ(IdentityProbes(), 2 * kProbesPerOpen) << "the scanner was opened anew";
    EXPECT_EQ(world.OpenHandleCount(), 1);
    EXPECT_EQ(library->State(), CaptureState::Capturing);
    // A reopening that succeeds spends no simulated time; the failed one in the next test takes
    // 100 ms.
    EXPECT_EQ(world.ClockMs(), 0u);

    bench.capture->SetAckCode(0);
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, WindowOracle(kFullWindow));
    // The first 0x30 is the refused trigger, with no image command after it; the other two belong
    // to the capture that worked.
    EXPECT_THAT(CommandBytes(), ElementsAre(0x30, 0x30, 0x3F));
}

TEST_F(AcquisitionTest, RefusedTriggerWhoseReopenFailsClosesTheLibrary) {
    Begin();
    bench.capture->SetAckCode(1);
    // The scanner is gone by the time the library looks for it again.
    bench.capture->SetCommandHook([&](const sim::AcceptedCommand&) { bench.scanner->SetIdentity({0, 0}); });
    Bytes raw;
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_CAPTURE);
    // State() goes by the link before the capture flag: with no link the library is Closed even
    // though g_capturing stays true, as checked below.
    EXPECT_EQ(library->State(), CaptureState::Closed);
    EXPECT_EQ(world.OpenHandleCount(), 0);
    EXPECT_EQ(world.ClockMs(), 100u);
    EXPECT_FALSE(library->state().g_busy);
    EXPECT_TRUE(library->state().g_capturing) << "the capture state is not changed";
    EXPECT_EQ(Raw(raw), LIVESCAN_ERR_NOT_INIT);
    EXPECT_EQ(library->GetChannelCount(), LIVESCAN_ERR_NOT_INIT);

    // The hook goes first, since it would blank the identity again at the next command. After that
    // a plain Init and BeginCapture are enough to recover.
    bench.capture->SetCommandHook(nullptr);
    bench.scanner->SetIdentity(ScannerIdentity);
    bench.capture->SetAckCode(0);
    Begin();
    EXPECT_EQ(Raw(raw), LIVESCAN_OK);
}

// --- Busy ------------------------------------------------------------------

TEST_F(AcquisitionTest, CallsFromInsideACaptureAreTurnedAway) {
    // The hook runs on the capturing thread while the scanner takes a command, so the nested calls
    // arrive with g_busy held. They must return at once: waiting for the flag would hang, as its
    // holder is further up the same stack.
    Begin();
    std::vector<std::pair<std::uint8_t, std::vector<int>>> nested;
    // Sized for the largest image, so it would hold whatever a nested call wrote; it is checked
    // below to be untouched.
    Bytes inner(1078 + 256 * 360, kUntouched);
    char desc[1024] = {};
    bench.capture->SetCommandHook([&](const sim::AcceptedCommand& command) {
        nested.push_back({command.command,
                          {library->GetFPRawData(0, inner.data()), library->GetFPBmpData(0, inner.data()),
                           library->GetDesc(desc), library->EndCapture(0)}});
    });
    Bytes raw;
    ASSERT_EQ(Raw(raw), LIVESCAN_OK);
    EXPECT_EQ(raw, WindowOracle(kFullWindow));
    // In the order of the calls in the hook. EndCapture has a busy code of its own.
    const std::vector<int> turnedAway = {LIVESCAN_ERR_BUSY, LIVESCAN_ERR_BUSY, LIVESCAN_ERR_BUSY,
                                         LIVESCAN_ERR_END_BUSY};
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0], (std::pair<std::uint8_t, std::vector<int>>{0x30, turnedAway}));
    EXPECT_EQ(nested[1], (std::pair<std::uint8_t, std::vector<int>>{0x3F, turnedAway}));
    EXPECT_EQ(inner, Filled(inner.size(), kUntouched));
    EXPECT_FALSE(library->state().g_busy);
    EXPECT_EQ(library->State(), CaptureState::Capturing) << "the nested end of capture did nothing";

    nested.clear();
    ASSERT_EQ(library->GetDesc(desc), LIVESCAN_OK);
    // GetDesc holds the busy flag as a capture does, through the commands of all four pages.
    EXPECT_EQ(nested.size(), 4u);
    for (const auto& [command, results] : nested) EXPECT_EQ(results, turnedAway) << int{command};
    // The hook refers to locals of this test, while the bench lives on until the fixture is
    // destroyed, so it is removed before they go out of scope.
    bench.capture->SetCommandHook(nullptr);
    EXPECT_EQ(library->EndCapture(0), LIVESCAN_OK);
}

// --- Faults ----------------------------------------------------------------

struct FaultCase {
    const char* name;
    // Run before Init, so request numbers count from the very first probe.
    std::function<void(sim::SimScannerWorld&, sim::SimBench&)> arrange;
    int expected;
    // What the raw buffer holds afterwards: untouched, all zero, or the image.
    enum class Raw { Untouched, Zero, Image } raw;
    // kProbesPerOpen when the link was kept, twice that when the scanner was opened anew.
    int probes;  // identity probes in all
};

// Found by GoogleTest through the namespace of FaultCase; without it a failure would show the
// struct as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Requests of a capture right after Init: 3 trigger, 4 acknowledgement,
// 5 image command, 6 and 7 the halves.
constexpr int kTriggerRequest = kProbesPerOpen + 1;
// Numbers start at 1, while the request log is indexed from 0: the image command is request 5 here
// and requests[4] in the log.
constexpr int kImageCommandRequest = kProbesPerOpen + 3;
constexpr int kFirstHalfRequest = kProbesPerOpen + 4;

// The fault is captured by value, here and in the two helpers below, because the lambda is kept in
// kFaults long after the helper has returned.
auto AckFaulty(AckFault fault) {
    return [fault](sim::SimScannerWorld&, sim::SimBench& b) { b.capture->SetAckFault(fault); };
}
auto ImageFaulty(BulkFault fault) {
    // Bound to the command 0x3F rather than to a request number, so it strikes the image read
    // wherever that falls.
    return [fault](sim::SimScannerWorld&, sim::SimBench& b) { b.capture->SetBulkFault(0x3F, fault); };
}
auto RequestFaulty(int number, RequestFault fault) {
    return [=](sim::SimScannerWorld& w, sim::SimBench&) { w.SetRequestFault(number, fault); };
}

// The stage decides the outcome. A fault up to the acknowledgement leaves the buffer untouched,
// gives 0 and reopens the scanner; one from the image command on gives -101 and a zeroed buffer
// and keeps the link. A bad sum in the acknowledgement is tolerated, so that row expects 1 and the
// image. Over-reports are tried at twice a half, 92160, and just above one, 50176 against 46080.
const FaultCase kFaults[] = {
    {"TriggerNotAnswered", AckFaulty(AckFault::NoReply), 0, FaultCase::Raw::Untouched, 2 * kProbesPerOpen},
    {"TriggerAnsweredWithAnotherPacketId", AckFaulty(AckFault::WrongPacketId), 0, FaultCase::Raw::Untouched,
     2 * kProbesPerOpen},
    {"TriggerAnsweredWithoutACode", AckFaulty(AckFault::NoCode), 0, FaultCase::Raw::Untouched,
     2 * kProbesPerOpen},
    {"TriggerAnswerLenOutOfRange", AckFaulty(AckFault::LenOutOfRange), 0, FaultCase::Raw::Untouched,
     2 * kProbesPerOpen},
    {"TriggerAnswerWithABadSumIsTaken", AckFaulty(AckFault::BadSum), 1, FaultCase::Raw::Image,
     kProbesPerOpen},
    {"TriggerWriteFails", RequestFaulty(kTriggerRequest, {RequestFault::Kind::Fail, 0}), 0,
     FaultCase::Raw::Untouched, 2 * kProbesPerOpen},
    {"ImageCommandWriteFails", RequestFaulty(kImageCommandRequest, {RequestFault::Kind::Fail, 0}), -101,
     FaultCase::Raw::Zero, kProbesPerOpen},
    {"FirstHalfFails", ImageFaulty(BulkFault::FirstHalfFails), -101, FaultCase::Raw::Zero, kProbesPerOpen},
    {"SecondHalfFails", ImageFaulty(BulkFault::SecondHalfFails), -101, FaultCase::Raw::Zero, kProbesPerOpen},
    {"FirstHalfShort", ImageFaulty(BulkFault::FirstHalfShort), -101, FaultCase::Raw::Zero, kProbesPerOpen},
    {"SecondHalfShort", ImageFaulty(BulkFault::SecondHalfShort), -101, FaultCase::Raw::Zero, kProbesPerOpen},
    // A drive that reports more than a half holds has not delivered that half.
    {"FirstHalfReportsMoreThanAsked",
     RequestFaulty(kFirstHalfRequest, {RequestFault::Kind::ReportLength, 92160}), -101, FaultCase::Raw::Zero,
     kProbesPerOpen},
    {"FirstHalfReportsABitMore", RequestFaulty(kFirstHalfRequest, {RequestFault::Kind::ReportLength, 50176}),
     -101, FaultCase::Raw::Zero, kProbesPerOpen},
    {"SecondHalfReportsMoreThanAsked",
     RequestFaulty(kFirstHalfRequest + 1, {RequestFault::Kind::ReportLength, 92160}), -101,
     FaultCase::Raw::Zero, kProbesPerOpen},
    {"FirstHalfEndsWithCheckCondition",
     RequestFaulty(kFirstHalfRequest, {RequestFault::Kind::CheckCondition, 0}), -101, FaultCase::Raw::Zero,
     kProbesPerOpen},
    {"ImageCommandEndsWithCheckCondition",
     RequestFaulty(kImageCommandRequest, {RequestFault::Kind::CheckCondition, 0}), -101, FaultCase::Raw::Zero,
     kProbesPerOpen},
};

class CaptureFaultTest : public AcquisitionTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CaptureFaultTest, GivesItsResultAndReleasesTheBusyFlag) {
    const FaultCase& c = GetParam();
    // Must come before Begin: the numbered faults allow for the two probes that Init sends.
    c.arrange(world, bench);
    Begin();
    Bytes raw;
    EXPECT_EQ(Raw(raw), c.expected);
    switch (c.raw) {
        case FaultCase::Raw::Untouched:
            EXPECT_EQ(raw, Filled(kRawBytes, kUntouched));
            break;
        case FaultCase::Raw::Zero:
            EXPECT_EQ(raw, Filled(kRawBytes, 0));
            break;
        case FaultCase::Raw::Image:
            EXPECT_EQ(raw, WindowOracle(kFullWindow));
            break;
    }
    EXPECT_FALSE(library->state().g_busy);
    EXPECT_EQ(IdentityProbes(), c.probes);
    EXPECT_EQ(world.OpenHandleCount(), 1) << "the link, old or reopened, stays open";
    // A failed capture does not end the capturing: the caller may try again without another
    // BeginCapture.
    EXPECT_EQ(library->State(), CaptureState::Capturing);
}

// The row's name becomes part of the test's name, so names in kFaults must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, CaptureFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Description -----------------------------------------------------------

Bytes ExpectedDescription() {
    // The library hands out the pages as sent, except for byte 0, which it sets to 59 once the
    // last page is in.
    Bytes desc = sim::BenchDescription();
    desc[0] = 59;
    return desc;
}

// Turning char into unsigned bytes keeps the bit pattern even where char is signed, so 0xCC
// compares equal to kUntouched.
Bytes DescBytes(const char* desc) { return Bytes(desc, desc + 1024); }

TEST_F(AcquisitionTest, DescriptionAfterInitKeepsTheLink) {
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    char desc[1024];
    std::fill(std::begin(desc), std::end(desc), char(kUntouched));
    ASSERT_EQ(library->GetDesc(desc), LIVESCAN_OK);
    // If the bench itself sent 59 there, the next line could not show that the library sets the
    // byte.
    ASSERT_NE(sim::BenchDescription()[0], 59);
    EXPECT_EQ(DescBytes(desc), ExpectedDescription());
    EXPECT_EQ(world.OpenHandleCount(), 1);
    EXPECT_EQ(IdentityProbes(), kProbesPerOpen) << "the one open link is used";
    const auto& commands = bench.capture->Commands();
    ASSERT_EQ(commands.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(commands[p].command, 0x44);
        EXPECT_EQ(commands[p].parameter, p + 1);
    }
    // Each page: its command frame, then two reads of 350 bytes.
    const auto& requests = world.Requests();
    // A page takes three requests, so index 2 + 3 = 5 is the command of page 2, with 02 as its
    // parameter and the sum 01 + 00 + 04 + 44 + 02 = 4B.
    EXPECT_EQ(requests[kProbesPerOpen + 3].dataOut, test::Hex("EF 01 FF FF FF FF 01 00 04 44 02 00 4B"));
    EXPECT_EQ(requests[kProbesPerOpen + 1].transferLength, 350u);
    EXPECT_EQ(requests[kProbesPerOpen + 2].transferLength, 350u);
    // Answered only while the library is open; a closed one gives LIVESCAN_ERR_NOT_INIT. GetDesc
    // therefore left the link of Init alone.
    EXPECT_EQ(library->GetChannelCount(), 1);
}

TEST_F(AcquisitionTest, DescriptionOfAClosedLibraryOpensForTheCall) {
    char desc[1024] = {};
    ASSERT_EQ(library->GetDesc(desc), LIVESCAN_OK);
    EXPECT_EQ(DescBytes(desc), ExpectedDescription());
    // With no Init before it, the call opens the scanner for itself and closes it again on
    // success.
    EXPECT_EQ(world.OpenHandleCount(), 0);
    EXPECT_EQ(library->State(), CaptureState::Closed);
    EXPECT_EQ(library->GetDesc(nullptr), LIVESCAN_ERR_PARAM);
}

TEST_F(AcquisitionTest, DescriptionWithoutAScannerIsNoDevice) {
    bench.scanner->SetIdentity({0, 0});
    char desc[1024] = {};
    EXPECT_EQ(library->GetDesc(desc), LIVESCAN_ERR_NO_DEVICE);
    // The early exit must give the flag back as well, or each later capture would be turned away
    // as busy.
    EXPECT_FALSE(library->state().g_busy);
    EXPECT_TRUE(bench.capture->Commands().empty());
}

TEST_F(AcquisitionTest, FailedPageReadStopsWithTheEarlierPagesWritten) {
    // Requests of the third page: 2 probes, 3 per page before it, its command,
    // then its first half, which fails.
    world.SetRequestFault(kProbesPerOpen + 2 * 3 + 2, {RequestFault::Kind::Fail, 0});
    char desc[1024];
    std::fill(std::begin(desc), std::end(desc), char(kUntouched));
    EXPECT_EQ(library->GetDesc(desc), LIVESCAN_ERR_DEVICE_IO);
    const Bytes bench_desc = sim::BenchDescription();
    // Four pages make up the 1024 bytes, 256 each, so two of them are 512.
    Bytes expected(bench_desc.begin(), bench_desc.begin() + 512);
    expected.resize(1024, kUntouched);
    EXPECT_EQ(DescBytes(desc), expected) << "pages 1 and 2 as sent, byte 0 not set";
    EXPECT_FALSE(library->state().g_busy);
    // The third command did reach the scanner; it was the read after it that failed, and page 4 is
    // not asked for.
    EXPECT_EQ(bench.capture->Commands().size(), 3u);
    // The link stays open; the next call that opens for itself closes it.
    EXPECT_EQ(world.OpenHandleCount(), 1);
    EXPECT_EQ(library->GetVersion(), LIVESCAN_VERSION);
    EXPECT_EQ(world.OpenHandleCount(), 0);
}

TEST_F(AcquisitionTest, ShortPageReadIsADeviceError) {
    bench.capture->SetBulkFault(0x44, BulkFault::SecondHalfShort);
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    char desc[1024];
    std::fill(std::begin(desc), std::end(desc), char(kUntouched));
    EXPECT_EQ(library->GetDesc(desc), LIVESCAN_ERR_DEVICE_IO);
    // A page goes to the caller only when both of its halves are complete, so the good first half
    // does not show up in desc.
    EXPECT_EQ(DescBytes(desc), Filled(1024, kUntouched)) << "no stale or half page";
    EXPECT_EQ(world.OpenHandleCount(), 1);
}

TEST_F(AcquisitionTest, OverReportedPageHalvesAreDeviceErrorsAndStopThePage) {
    struct Case {
        const char* name;
        // Numbered as in kFaults, from 1 with the probes included.
        int request;  // after Init: the first page's command, then its halves
        std::uint32_t reported;
        std::size_t requestsSent;
    };
    for (const Case c : {Case{"first half 400", kProbesPerOpen + 2, 400, kProbesPerOpen + 2},
                         Case{"first half 351", kProbesPerOpen + 2, 351, kProbesPerOpen + 2},
                         Case{"second half 400", kProbesPerOpen + 3, 400, kProbesPerOpen + 3}}) {
        // A world of its own for each case, because request numbers run on for as long as a world
        // lives.
        sim::SimScannerWorld w;
        sim::SimBench b = sim::BuildBench(w);
        CaptureLibrary lib(w);
        ASSERT_EQ(lib.Init(), LIVESCAN_OK) << c.name;
        w.SetRequestFault(c.request, {RequestFault::Kind::ReportLength, c.reported});
        char desc[1024];
        std::fill(std::begin(desc), std::end(desc), char(kUntouched));
        EXPECT_EQ(lib.GetDesc(desc), LIVESCAN_ERR_DEVICE_IO) << c.name;
        EXPECT_EQ(DescBytes(desc), Filled(1024, kUntouched)) << c.name;
        // The faulty request is the last one sent, so the count equals its number: an
        // over-reported first half stops at 4 requests, a second half at 5. Even one byte too
        // many, 351 for 350, is refused.
        EXPECT_EQ(w.Requests().size(), c.requestsSent) << c.name << ": nothing asked after the over-report";
    }
}

TEST_F(AcquisitionTest, UnsentPageCommandIsADeviceError) {
    ASSERT_EQ(library->Init(), LIVESCAN_OK);
    // Request 3, the first after the probes, carries the command of page 1. Its write fails, so
    // the scanner sees no command at all.
    world.SetRequestFault(kProbesPerOpen + 1, {RequestFault::Kind::Fail, 0});
    char desc[1024] = {};
    EXPECT_EQ(library->GetDesc(desc), LIVESCAN_ERR_DEVICE_IO);
    EXPECT_TRUE(bench.capture->Commands().empty());
    EXPECT_FALSE(library->state().g_busy);
}

}  // namespace
}  // namespace kestrane
