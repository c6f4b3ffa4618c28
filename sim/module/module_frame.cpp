/*
 * Builds frames for the module's replies and recovers frames from the host's bytes. Push gathers
 * one candidate frame at a time and Finish checks its sum, after which good frames wait in a queue
 * for Pop. Bad ones only raise the dropped count.
 */
#include "module_frame.h"

namespace kestrane::sim {
namespace {

constexpr std::uint8_t kStart1 = 0xEF;
constexpr std::uint8_t kStart2 = 0x01;
constexpr std::size_t kHeader = 9;

}  // namespace

std::vector<std::uint8_t> EncodeFrame(std::uint32_t address, std::uint8_t packetId,
                                      std::span<const std::uint8_t> payload) {
    const std::size_t len = payload.size() + 2;
    std::vector<std::uint8_t> frame;
    frame.reserve(kHeader + len);
    for (const unsigned byte :
         {unsigned{kStart1}, unsigned{kStart2}, address >> 24, address >> 16, address >> 8, unsigned{address},
          unsigned{packetId}, unsigned(len >> 8), unsigned(len)}) {
        frame.push_back(static_cast<std::uint8_t>(byte));
    }
    unsigned sum = 0;
    // Index 6 is the packet id, so start bytes and address stay out of the sum. Id 0x07 with the
    // single payload byte 0 has LEN 3 and sum 0x000A.
    for (std::size_t i = 6; i < kHeader; ++i) sum += frame[i];
    for (const std::uint8_t byte : payload) {
        frame.push_back(byte);
        sum += byte;
    }
    frame.push_back(static_cast<std::uint8_t>(sum >> 8));
    frame.push_back(static_cast<std::uint8_t>(sum));
    return frame;
}

void FrameParser::Push(std::uint8_t byte) {
    if (partial_.empty() && byte != kStart1) return;
    if (partial_.size() == 1 && byte != kStart2) {
        partial_.clear();
        // In EF EF 01 the second EF may be the real start, so it is kept.
        if (byte == kStart1) partial_.push_back(byte);
        return;
    }
    partial_.push_back(byte);
    if (partial_.size() < kHeader) return;
    const std::size_t len = (std::size_t{partial_[7]} << 8) | partial_[8];
    // LEN counts the two sum bytes, so 2 is the smallest valid value and means an empty payload.
    if (len < 2) {
        ++dropped_;
        partial_.clear();
        return;
    }
    // Bytes arrive singly, so the size meets this value exactly. A wrongly large LEN swallows the
    // bytes that follow until it is reached.
    if (partial_.size() == kHeader + len) Finish();
}

void FrameParser::Finish() {
    const std::size_t end = partial_.size() - 2;
    unsigned sum = 0;
    for (std::size_t i = 6; i < end; ++i) sum += partial_[i];
    const unsigned sent = (unsigned{partial_[end]} << 8) | partial_[end + 1];
    // The sum is cut to 16 bits because the frame carries no more, and a long payload can exceed
    // them.
    if ((sum & 0xFFFF) != sent) {
        ++dropped_;
    } else {
        ModuleFrame frame;
        frame.address = (std::uint32_t{partial_[2]} << 24) | (std::uint32_t{partial_[3]} << 16) |
                        (std::uint32_t{partial_[4]} << 8) | partial_[5];
        frame.packetId = partial_[6];
        frame.payload.assign(partial_.begin() + kHeader, partial_.begin() + static_cast<std::ptrdiff_t>(end));
        frames_.push_back(std::move(frame));
    }
    // A failed frame is discarded whole; its bytes are not searched for another start.
    partial_.clear();
}

std::optional<ModuleFrame> FrameParser::Pop() {
    if (frames_.empty()) return std::nullopt;
    ModuleFrame frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

}  // namespace kestrane::sim
