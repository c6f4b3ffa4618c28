// Hostile answers from both libraries into the dialog's steps: every value that the libraries hand back
// (results, channel count, image size, error text, description, quality score, similarity) comes from the
// input, between button presses that the input picks too. The fake libraries write exactly what their
// answers promise (a BMP image of the reported size, the window's raw bytes and never fewer than a full raw
// buffer) and the matcher reads a whole raw buffer, so a buffer that the steps made too small trips the
// sanitizer; the list, the buffers and the saved files must stay as the steps promise.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "fakes.h"
#include "scanner_steps.h"

namespace {

using namespace pendrala;
using namespace pendrala::testing;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Results, counts and sizes at the edges of what the steps check. Sizes are drawn from these and a small
// range only: the steps allocate whatever size fits 32 bits, which a fuzzer's memory limit would not hold.
constexpr int kEdgeValues[] = {
    INT_MIN, -105,  -101,           -5,     -4, -1, 0, 1, 2, 255, 256, 257, 360, 361, 1024, 1025,
    65536,   65537, INT_MAX - 1077, INT_MAX};

int Value(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.PickValueInArray(kEdgeValues) : input.ConsumeIntegralInRange(-2, 512);
}

void AnswerFromInput(FuzzedDataProvider& input, FakeLibraries& libs) {
    for (int* result : {&libs.initResult, &libs.closeResult, &libs.countResult, &libs.maxWHResult,
                        &libs.beginResult, &libs.bmpResult, &libs.rawResult, &libs.descResult,
                        &libs.qualityResult, &libs.extract1Result, &libs.extract2Result, &libs.matchResult}) {
        *result = input.ConsumeBool() ? 1 : Value(input);
    }
    libs.width = Value(input);
    libs.height = Value(input);
    libs.descFirstByte = input.ConsumeIntegral<unsigned char>();
    libs.descBytesBeforeFailure = input.ConsumeIntegralInRange<std::size_t>(0, LIVESCAN_DESC_SIZE);
    libs.quality = input.ConsumeIntegral<unsigned char>();
    libs.writeSimilarity = input.ConsumeBool();
    libs.similarity = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
    // At most the program's whole error-text buffer: what a library writes past it is beyond its caller.
    libs.errorUnits.resize(input.ConsumeIntegralInRange<std::size_t>(0, 256));
    for (wchar_t& unit : libs.errorUnits) {
        unit = input.ConsumeIntegral<wchar_t>();
    }
}

// What the steps promise whatever the libraries answered.
void CheckSteps(const ScannerSteps& steps, const FakeView& view, const Trace& trace) {
    Require(view.channelEntries.size() <= static_cast<std::size_t>(ScannerSteps::kMaxListedChannels));
    Require(steps.BmpBuffer(1).size() == steps.BmpBuffer(2).size());
    Require(steps.RawBuffer(1).size() == steps.RawBuffer(2).size());
    Require(steps.RawBuffer(1).empty() || steps.RawBuffer(1).size() >= LIVESCAN_RAW_BUFFER_SIZE);
    Require(steps.BmpBuffer(1).empty() || steps.BmpBuffer(1).size() >= LIVESCAN_BMP_HEADER_SIZE);
    for (const auto& file : view.savedFiles) {
        Require(file.size() >= LIVESCAN_BMP_HEADER_SIZE && file.size() <= steps.BmpBuffer(1).size());
        Require(file[0] == 'B' && file[1] == 'M');
    }
    for (const std::wstring& line : trace) {
        // A message is a text of the program's own or an error text, which stops within its buffer.
        Require(!line.starts_with(L"message:") || line.size() <= 8 + 255);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Trace trace;
    FakeClock clock;
    FakeLibraries libs(trace, clock);
    BoundFunctions functions = libs.Functions();
    FakeView view(trace);
    ScannerSteps steps(functions, view, clock);
    for (int press = 0; press < 16 && input.remaining_bytes() > 0; ++press) {
        AnswerFromInput(input, libs);
        view.selectedChannel = input.ConsumeBool() ? 0 : Value(input);
        view.saveSucceeds = input.ConsumeBool();
        if (input.ConsumeBool()) functions.getErrorInfo = nullptr;
        if (input.ConsumeBool()) functions.fpGetQualityScore = nullptr;
        trace.clear();
        view.savedFiles.clear();
        switch (input.ConsumeIntegralInRange(0, 7)) {
            case 0:
                steps.Init();
                break;
            case 1:
                steps.ChannelCount();
                break;
            case 2:
                steps.ImageSize();
                break;
            case 3:
                steps.Close();
                break;
            case 4:
                steps.ClearData();
                break;
            case 5:
                steps.Capture(1);
                break;
            case 6:
                steps.Capture(2);
                break;
            default:
                steps.Compare();
                break;
        }
        CheckSteps(steps, view, trace);
    }
    steps.ReleaseBuffers();
    return 0;
}
