#include "report_sender.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console_messages.h"

namespace quelmar {
namespace {

bool ClosesHandleAfter(int type) { return type != 3 && type != kSequenceType; }

}  // namespace

int ReportSender::SendReport(int type) {
    FindHidDevice();
    if (!deviceFound_ || !writeHandle_.valid()) return 0;
    if (type < kFirstType || type > kSequenceType) return 0;
    int result = deviceCaps_.output == 0 ? 0 : RunSequence(type);
    if (ClosesHandleAfter(type)) writeHandle_.Reset();
    return result;
}

bool ReportSender::FindHidDevice() {
    // A handle that an earlier call left open would otherwise be lost when the search replaces it.
    writeHandle_.Reset();
    deviceFound_ = false;
    deviceCaps_ = {};
    devicePath_.clear();

    std::optional<HidReportLengths> lengths;
    std::string foundPath;
    bool listed = platform_.ForEachInterfacePath([&](const std::string& path) {
        lengths = InspectInterface(path);
        if (lengths) foundPath = path;
        return lengths.has_value();
    });
    if (!listed || !lengths) return false;

    deviceCaps_ = *lengths;
    devicePath_ = foundPath;
    writeHandle_ = OwnedHandle(platform_, platform_.Open(devicePath_, OpenMode::Write));
    platform_.Print(writeHandle_.valid() ? kWriteOpenSucceeded : kWriteOpenFailed);
    deviceFound_ = true;
    return writeHandle_.valid();
}

void ReportSender::Detach() {
    writeHandle_.Reset();
    deviceFound_ = false;
}

std::optional<HidReportLengths> ReportSender::InspectInterface(const std::string& path) {
    OwnedHandle inspection(platform_, platform_.Open(path, OpenMode::Inspect));
    if (!inspection.valid()) return std::nullopt;
    auto attributes = platform_.Attributes(inspection.get());
    if (!attributes || attributes->vendorId != kDeviceVendorId || attributes->productId != kDeviceProductId) {
        return std::nullopt;
    }
    // Without its capabilities the report length is unknown: the entry cannot be served.
    return platform_.ReportLengths(inspection.get());
}

int ReportSender::RunSequence(int type) {
    switch (type) {
        case 1:
            for (int step = 0; step < kType1MaxSendSteps; ++step) {
                if (SendStep(SingleReport(1)).succeeded) return 1;
            }
            return 0;
        case 3:
            platform_.Sleep(kSendStepPauseMs);
            return Write(SingleReport(3)).succeeded ? 1 : 0;
        case kSequenceType:
            return RunAnswerSequence();
        default:
            return SendStep(SingleReport(type)).succeeded ? 1 : 0;
    }
}

int ReportSender::RunAnswerSequence() {
    // The answer can only be read on a handle opened for reading, and opened before report A goes out so that
    // the answer is not missed. A device without input reports gives no answer to wait for.
    OwnedHandle readHandle;
    if (deviceCaps_.input > 0) {
        readHandle = OwnedHandle(platform_, platform_.Open(devicePath_, OpenMode::Read));
        if (!readHandle.valid()) return 0;
    }
    // A report that had to go twice ends the sequence before the device has had all three: not a success.
    for (SequenceReport which : {SequenceReport::A, SequenceReport::B}) {
        SendStepOutcome step = SendStep(SequenceReportBuffer(which));
        if (!step.succeeded || step.repeated) return 0;
    }
    if (!Write(SequenceReportBuffer(SequenceReport::C)).succeeded) return 0;
    if (!readHandle.valid()) return 1;
    return AwaitAnswer(readHandle.get()) ? 1 : 0;
}

bool ReportSender::AwaitAnswer(DeviceHandle readHandle) {
    std::vector<std::uint8_t> answer(std::max<std::size_t>(kAnswerReadSize, deviceCaps_.input));
    for (int round = 0; round < kAnswerWaitRounds; ++round) {
        ReadResult read = platform_.Read(readHandle, answer, kAnswerRoundMs);
        if (read.completed && read.transferred > 0) return true;
        // A read that came back empty at once has not spent its round yet.
        if (read.completed) platform_.Sleep(kAnswerRoundMs);
    }
    return false;
}

ReportSender::SendStepOutcome ReportSender::SendStep(const ReportBuffer& report) {
    WriteOutcome first = Write(report);
    platform_.Sleep(kSendStepPauseMs);
    if (first.transferred != 0) return {first.succeeded, false};
    return {Write(report).succeeded, true};
}

ReportSender::WriteOutcome ReportSender::Write(const ReportBuffer& report) {
    // The device takes reports of exactly its output report length, which may exceed the buffer: pad with
    // zeros.
    std::vector<std::uint8_t> bytes(deviceCaps_.output, 0);
    std::copy_n(report.begin(), std::min(bytes.size(), report.size()), bytes.begin());
    // A successful write need not reset the last error, and the search leaves one behind.
    platform_.ClearLastError();
    WriteResult written = platform_.Write(writeHandle_.get(), bytes);
    bool succeeded = written.ok && written.transferred == bytes.size() && platform_.LastError() == 0;
    return {succeeded, written.transferred};
}

}  // namespace quelmar
