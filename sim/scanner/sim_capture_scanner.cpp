/*
 * Plays the scanner's side of the capture commands. An accepted write replaces the pending
 * transfer, and later reads carry it away. A write that is no capture command goes to the attached
 * module, if there is one, and moduleAnswers_ then sends the reads there as well until the next
 * write. Acknowledgement faults shape the frame when it is built; bulk faults strike as it is
 * read.
 */
#include "sim_capture_scanner.h"

#include <algorithm>

#include "usb_disk_protocol.h"

namespace kestrane::sim {
namespace {

// The bytes of a description transfer around the page.
constexpr std::uint8_t kDescriptionFiller = 0xA5;

// Pads with zeros or cuts, so that the stored data has its full size whatever the caller passes
// and page offsets stay in range.
std::vector<std::uint8_t> Resized(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

}  // namespace

void CaptureScanner::SetSensorImage(std::vector<std::uint8_t> bytes) {
    sensor_ = Resized(std::move(bytes), kSensorBytes);
}

void CaptureScanner::SetDescription(std::vector<std::uint8_t> bytes) {
    description_ = Resized(std::move(bytes), kDeviceDescBytes);
}

ScsiAnswer CaptureScanner::Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) {
    switch (request.cdb[0]) {
        case CdbWriteData:
            return Accept(request, dataOut);
        case CdbReadData:
            return moduleAnswers_ ? module_->Respond(request, dataOut) : Deliver(request.transferLength);
        default:
            return ScsiAnswer::CheckCondition();
    }
}

ScsiAnswer CaptureScanner::Accept(const PassThroughRequest& write, std::span<const std::uint8_t> written) {
    const auto frame = ParseHostFrame(written);
    const auto request = frame ? ParseCaptureRequest(*frame) : std::nullopt;
    // Decided anew on every write, since reads do not say whose answer they want.
    moduleAnswers_ = !request && module_;
    if (moduleAnswers_) return module_->Respond(write, written);
    if (!request) {
        ++rejected_;
        return ScsiAnswer::CheckCondition();
    }
    const AcceptedCommand accepted{request->layout->command, request->parameter};
    commands_.push_back(accepted);
    // The hook runs before the answer is prepared, so an image it sets is already the one this
    // command delivers.
    if (hook_) hook_(accepted);

    pendingAt_ = 0;
    pendingReads_ = 0;
    pendingFault_ = BulkFault::None;
    pendingIsAck_ = request->layout->acknowledged;
    if (pendingIsAck_) {
        // With NoReply the write still succeeds; the empty transfer makes the read after it fail.
        pending_ = ackFault_ == AckFault::NoReply ? std::vector<std::uint8_t>{} : AckFrame();
    } else {
        pending_ = accepted.command == CmdReadImage ? sensor_ : DescriptionTransfer(accepted.parameter);
        const auto fault = bulkFaults_.find(accepted.command);
        if (fault != bulkFaults_.end()) pendingFault_ = fault->second;
    }
    return ScsiAnswer::Good();
}

ScsiAnswer CaptureScanner::Deliver(std::uint32_t asked) {
    if (pendingAt_ >= pending_.size()) return ScsiAnswer::Failed();
    // Failed reads count as well, but do not advance pendingAt_: after FirstHalfFails the next
    // read brings the same bytes.
    const int half = pendingReads_++;
    if ((half == 0 && pendingFault_ == BulkFault::FirstHalfFails) ||
        (half == 1 && pendingFault_ == BulkFault::SecondHalfFails)) {
        return ScsiAnswer::Failed();
    }
    std::size_t n = std::min<std::size_t>(asked, pending_.size() - pendingAt_);
    if (n > 0 && ((half == 0 && pendingFault_ == BulkFault::FirstHalfShort) ||
                  (half == 1 && pendingFault_ == BulkFault::SecondHalfShort))) {
        // The byte held back is not lost: if 512 were asked and 511 came, the next read starts at
        // 511.
        --n;
    }
    const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_);
    ScsiAnswer answer = ScsiAnswer::Good({from, from + static_cast<std::ptrdiff_t>(n)});
    // An acknowledgement is read once, whatever length was asked.
    pendingAt_ = pendingIsAck_ ? pending_.size() : pendingAt_ + n;
    return answer;
}

std::vector<std::uint8_t> CaptureScanner::AckFrame() const {
    std::vector<std::uint8_t> frame(kMaxFrameSize);
    const std::uint8_t code[] = {ackCode_};
    const std::span<const std::uint8_t> payload =
        ackFault_ == AckFault::NoCode ? std::span<const std::uint8_t>{} : code;
    // A wrong id or a missing code goes in before the frame is built, so the sum still fits and
    // that is the only error.
    const std::uint8_t id = ackFault_ == AckFault::WrongPacketId ? PidData : PidReply;
    frame.resize(BuildReplyFrame(id, payload, frame));
    // Changing the last byte alone is enough, even when it wraps from FF to 00.
    if (ackFault_ == AckFault::BadSum) ++frame.back();
    if (ackFault_ == AckFault::LenOutOfRange) {
        // Only the length field changes; the frame keeps its real size and its old sum.
        frame[kFrameLenOffset] = 0x01;
        frame[kFrameLenOffset + 1] = 0x56;  // 342: a frame of 351 bytes
    }
    return frame;
}

std::vector<std::uint8_t> CaptureScanner::DescriptionTransfer(std::uint8_t page) const {
    std::vector<std::uint8_t> transfer(kDescPageReadBytes, kDescriptionFiller);
    // Pages count from 1, so page 2 starts at description byte 256. A page out of range yields
    // nothing but filler, not a failure.
    if (page >= 1 && page <= kDescPageCount) {
        const auto from = description_.begin() + (page - 1) * static_cast<std::ptrdiff_t>(kDescPageBytes);
        std::copy(from, from + kDescPageBytes, transfer.begin() + kDescPageDataOffset);
    }
    return transfer;
}

}  // namespace kestrane::sim
