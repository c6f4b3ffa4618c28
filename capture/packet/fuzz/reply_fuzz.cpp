// Replies from a device that cannot be trusted: unframing, the acknowledgement, the
// receive path and the bulk reads, fed from one input. A device answer is scripted
// from the input as: status byte, 2-byte count, then the delivered bytes (bit 0 of the
// status: the read succeeds; bit 1: the device reports the count whatever it delivered).
// A write takes one status byte (bit 0: the write fails).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "capture_commands.h"
#include "device_frames.h"
#include "module_packet.h"
#include "packet_exchange.h"

namespace {

using namespace kestrane;

class ReplayedDevice : public PacketTransport {
public:
    explicit ReplayedDevice(std::span<const uint8_t> script) : script_(script) {}

    TransferResult Write(std::span<const uint8_t> bytes) override {
        if (!ParseHostFrame(bytes)) std::abort();  // the host only writes well-formed frames
        const auto status = Take(1);
        // A write fails on bit 0 set, so that a script that runs out lets every write pass.
        if (status.empty()) return {TransferStatus::Good, bytes.size()};
        return {StatusOf(status[0] ^ 1), bytes.size()};
    }

    TransferResult Read(std::span<uint8_t> buffer) override {
        const auto head = Take(3);
        if (head.size() < 3) return {};
        const TransferStatus status = StatusOf(head[0]);
        if (status == TransferStatus::Failed) return {};
        const auto body = Take(std::min<size_t>(buffer.size(), (head[1] << 8 | head[2]) & 0x7FFF));
        std::copy(body.begin(), body.end(), buffer.begin());
        return {status, (head[0] & 2) ? size_t(head[1] << 8 | head[2]) : body.size()};
    }

private:
    // Bit 0 clear: not carried out; bit 2 set: done with a status other than GOOD.
    static TransferStatus StatusOf(uint8_t byte) {
        if ((byte & 1) == 0) return TransferStatus::Failed;
        return (byte & 4) ? TransferStatus::DeviceStatus : TransferStatus::Good;
    }

    std::span<const uint8_t> Take(size_t n) {
        n = std::min(n, script_.size());
        const auto taken = script_.first(n);
        script_ = script_.subspan(n);
        return taken;
    }

    std::span<const uint8_t> script_;
};

void CheckReply(const UnframedReply& reply) {
    if (reply.length > kMaxReplyLen + 1) std::abort();
    for (uint8_t id : {PidCommand, PidData, PidReply, PidEndData}) {
        const int ack = ParseAck(id, reply);
        if (ack < -3 || ack > 255 || (ack > 0 && id != PidReply)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);

    UnframedReply reply;
    if (UnframePacket(input, reply)) CheckReply(reply);
    if (UnframePacketChecked(input, reply)) CheckReply(reply);
    if (const auto frame = ParseHostFrame(input)) {
        if (frame->payload.size() + kFrameOverhead != size) std::abort();
        ParseCaptureRequest(*frame);
    }

    ReplayedDevice receiving(input);
    if (ReceivePacket(&receiving, reply, 1 + (size % kReceiveBufferSize))) CheckReply(reply);

    ReplayedDevice device(input);
    const int trigger = TriggerCapture(&device, 0);
    if (trigger != 1 && trigger != -3 && trigger != -101) std::abort();
    std::array<uint8_t, kDescPageBytes> page{};
    const int pageResult = ReadDescPage(&device, 1, page);
    if (pageResult != 1 && pageResult != -101) std::abort();
    static std::array<uint8_t, kImageReadBytes> frame{};
    const int image = ReadImage(&device, 0, frame);
    if (image != 1 && image != -101) std::abort();
    return 0;
}
