#include "module_packet.h"

#include <algorithm>

namespace kestrane {
namespace {

uint16_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void WriteBigEndian16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

bool HasStartBytes(std::span<const uint8_t> frame) {
    return frame.size() >= 2 && frame[0] == kStartByte1 && frame[1] == kStartByte2;
}

// The one framer behind every frame the host or the simulated scanner writes. The
// caller has checked that payload.size() + kFrameOverhead fits the frame.
size_t EncodeFrame(uint32_t address, uint8_t packetId, uint16_t lenField, std::span<const uint8_t> payload,
                   std::span<uint8_t> frame) {
    uint8_t* out = frame.data();
    out[0] = kStartByte1;
    out[1] = kStartByte2;
    out[2] = static_cast<uint8_t>(address >> 24);
    out[3] = static_cast<uint8_t>(address >> 16);
    out[4] = static_cast<uint8_t>(address >> 8);
    out[5] = static_cast<uint8_t>(address);
    out[kFramePacketIdOffset] = packetId;
    WriteBigEndian16(out + kFrameLenOffset, lenField);
    std::copy(payload.begin(), payload.end(), out + kFramePayloadOffset);
    const size_t sumOffset = kFramePayloadOffset + payload.size();
    uint32_t sum = 0;
    for (size_t i = kFramePacketIdOffset; i < sumOffset; ++i) sum += out[i];
    WriteBigEndian16(out + sumOffset, static_cast<uint16_t>(sum));
    return sumOffset + 2;
}

bool CopyBody(std::span<const uint8_t> frame, size_t bodyLength, UnframedReply& reply) {
    if (bodyLength > reply.bytes.size() || kFramePacketIdOffset + bodyLength > frame.size()) return false;
    auto body = frame.subspan(kFramePacketIdOffset, bodyLength);
    std::copy(body.begin(), body.end(), reply.bytes.begin());
    reply.length = bodyLength;
    return true;
}

}  // namespace

size_t BuildPacket(std::span<uint8_t> buffer, int packetId, std::span<const uint8_t> payload) {
    if (packetId != PidCommand && packetId != PidData && packetId != PidEndData) return 0;
    const size_t n = payload.size();
    if (n > kMaxBuildPayload || n + kUnframedOverhead > buffer.size()) return 0;
    buffer[0] = static_cast<uint8_t>(packetId);
    WriteBigEndian16(buffer.data() + 1, static_cast<uint16_t>(n + 2));
    std::copy(payload.begin(), payload.end(), buffer.begin() + 3);
    return n + kUnframedOverhead;
}

size_t PacketLengthField(std::span<const uint8_t> packet) {
    return packet.size() < 3 ? 0 : ReadBigEndian16(packet.data() + 1);
}

size_t PacketSizeOf(std::span<const uint8_t> packet) {
    return packet.size() < 3 ? 0 : PacketLengthField(packet) + 3;
}

bool FramePacket(uint32_t address, std::span<const uint8_t> packet, size_t size, std::span<uint8_t> frame,
                 size_t& frameLength) {
    frameLength = 0;
    // The sum reserve is part of `size` but never read: the frame's sum is computed here.
    if (size < kUnframedOverhead || size > kMaxFramedPacketSize || size - 2 > packet.size()) return false;
    const size_t payloadLength = size - kUnframedOverhead;
    if (payloadLength + kFrameOverhead > frame.size()) return false;
    frameLength = EncodeFrame(address, packet[0], ReadBigEndian16(packet.data() + 1),
                              packet.subspan(3, payloadLength), frame);
    return true;
}

bool FramePayload(uint32_t address, uint8_t packetId, std::span<const uint8_t> payload,
                  std::span<uint8_t> frame, size_t& frameLength) {
    frameLength = 0;
    if (payload.size() > 0xFFFF - 2 || payload.size() + kFrameOverhead > frame.size()) return false;
    frameLength = EncodeFrame(address, packetId, static_cast<uint16_t>(payload.size() + 2), payload, frame);
    return true;
}

bool UnframePacket(std::span<const uint8_t> frame, UnframedReply& reply) {
    reply = UnframedReply{};
    if (!HasStartBytes(frame) || frame.size() < kFramePayloadOffset) return false;
    const uint16_t len = ReadBigEndian16(frame.data() + kFrameLenOffset);
    if (len > kMaxReplyLen) return false;
    return CopyBody(frame, size_t{len} + 1, reply);
}

bool UnframePacketChecked(std::span<const uint8_t> frame, UnframedReply& reply) {
    reply = UnframedReply{};
    if (frame.size() < kMinCheckedFrameSize || frame.size() > kMaxFrameSize || !HasStartBytes(frame))
        return false;
    const size_t sumOffset = frame.size() - 2;
    uint32_t sum = 0;
    for (size_t i = kFramePacketIdOffset; i < sumOffset; ++i) sum += frame[i];
    if (static_cast<uint16_t>(sum) != ReadBigEndian16(frame.data() + sumOffset)) return false;
    return CopyBody(frame, sumOffset - kFramePacketIdOffset, reply);
}

int ParseAck(uint8_t expectedId, const UnframedReply& reply) {
    if (reply.length < 3 || reply.bytes[0] != expectedId) return kAckRefused;
    if (ReadBigEndian16(reply.bytes.data() + 1) < 3) return kAckRefused;
    if (expectedId != PidReply) return 0;
    return reply.length < 4 ? kAckRefused : reply.bytes[3];
}

}  // namespace kestrane
