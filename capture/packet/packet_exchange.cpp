#include "packet_exchange.h"

#include <array>

namespace kestrane {

bool PacketTransport::SendFrame(std::span<const uint8_t> frame) { return Write(frame).good(); }

bool PacketTransport::ReceiveReply(UnframedReply& reply, size_t length, uint32_t /*timeoutMs*/) {
    // Zeroed before every read: a short transfer must not leave an earlier reply's
    // bytes behind for the unframing to copy.
    std::array<uint8_t, kReceiveBufferSize> received{};
    if (!Read(std::span<uint8_t>(received).first(length)).good()) return false;
    return UnframePacket(received, reply);
}

bool SendPacket(PacketTransport* link, uint32_t address, std::span<const uint8_t> packet) {
    const size_t size = PacketSizeOf(packet);
    if (size == 0 || size > kMaxSendPacketSize || size > packet.size()) return false;
    std::array<uint8_t, kMaxFrameSize> frame{};
    size_t frameLength = 0;
    if (!FramePacket(address, packet, size, frame, frameLength)) return false;
    if (link == nullptr) return false;
    return link->SendFrame(std::span<const uint8_t>(frame).first(frameLength));
}

bool ReceivePacket(PacketTransport* link, UnframedReply& reply, size_t length, uint32_t timeoutMs) {
    reply = UnframedReply{};
    if (link == nullptr || length == 0 || length > kReceiveBufferSize) return false;
    return link->ReceiveReply(reply, length, timeoutMs);
}

bool ReadBulk(PacketTransport* link, std::span<uint8_t> buffer) {
    const size_t half = buffer.size() / 2;
    if (link == nullptr || half == 0 || buffer.size() % 2 != 0) return false;
    if (!link->Read(buffer.first(half)).Full(half)) return false;
    return link->Read(buffer.subspan(half, half)).Full(half);
}

}  // namespace kestrane
