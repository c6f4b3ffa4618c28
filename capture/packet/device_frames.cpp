/*
 * Handles the packet protocol from the device's end: checks frames the host wrote, recognises
 * capture requests in them and builds the answers. A request passes through ParseHostFrame first
 * and then ParseCaptureRequest; the builders return 0 when framing fails.
 */
#include "device_frames.h"

#include <array>

namespace kestrane {

std::optional<HostFrame> ParseHostFrame(std::span<const uint8_t> written, uint32_t address) {
    UnframedReply body;
    // Comes first because the address and id below are read at fixed positions.
    if (!UnframePacketChecked(written, body)) return std::nullopt;
    const uint32_t writtenAddress = (uint32_t{written[2]} << 24) | (uint32_t{written[3]} << 16) |
                                    (uint32_t{written[4]} << 8) | written[5];
    if (writtenAddress != address) return std::nullopt;
    const uint8_t id = written[kFramePacketIdOffset];
    if (id != PidCommand && id != PidData && id != PidEndData) return std::nullopt;
    // The length field must account for the whole input, so bytes trailing a valid frame are
    // refused.
    if (PacketLengthField(body.view()) + kFramePayloadOffset != written.size()) return std::nullopt;
    return HostFrame{id, written.subspan(kFramePayloadOffset, written.size() - kFrameOverhead)};
}

std::optional<CaptureRequest> ParseCaptureRequest(const HostFrame& frame) {
    if (frame.packetId != PidCommand || frame.payload.empty()) return std::nullopt;
    const CaptureCommandLayout* layout = FindCaptureCommand(frame.payload[0]);
    if (layout == nullptr || frame.payload.size() != layout->payloadLength) return std::nullopt;
    // A command without a parameter byte reports 0, like a parameter of 0; the layout tells them
    // apart.
    return CaptureRequest{layout, layout->payloadLength > 1 ? frame.payload[1] : uint8_t{0}};
}

size_t BuildReplyFrame(uint8_t packetId, std::span<const uint8_t> payload, std::span<uint8_t> frame) {
    size_t length = 0;
    return FramePayload(kModuleAddress, packetId, payload, frame, length) ? length : 0;
}

size_t BuildAckFrame(uint8_t confirmationCode, std::span<uint8_t> frame) {
    const std::array<uint8_t, 1> payload{confirmationCode};
    return BuildReplyFrame(PidReply, payload, frame);
}

}  // namespace kestrane
