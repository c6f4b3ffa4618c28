#include "packet_exchange.h"

#include <array>

namespace kestrane {

bool SendPacket(PacketTransport* link, uint32_t address, std::span<const uint8_t> packet) {
    const size_t size = PacketSizeOf(packet);
    if (size == 0 || size > kMaxSendPacketSize || size > packet.size()) return false;
    std::array<uint8_t, kMaxFrameSize> frame{};
    size_t frameLength = 0;
    if (!FramePacket(address, packet, size, frame, frameLength)) return false;
    if (link == nullptr) return false;
    return link->Write(std::span<const uint8_t>(frame).first(frameLength));
}

bool ReceivePacket(PacketTransport* link, UnframedReply& reply, size_t length) {
    reply = UnframedReply{};
    if (link == nullptr || length == 0 || length > kReceiveBufferSize) return false;
    // Zeroed before every read: a short transfer must not leave an earlier reply's
    // bytes behind for the unframing to copy.
    std::array<uint8_t, kReceiveBufferSize> received{};
    size_t delivered = 0;
    if (!link->Read(std::span<uint8_t>(received).first(length), delivered)) return false;
    return UnframePacket(received, reply);
}

bool ReadBulk(PacketTransport* link, std::span<uint8_t> buffer) {
    const size_t half = buffer.size() / 2;
    if (link == nullptr || half == 0 || buffer.size() % 2 != 0) return false;
    size_t first = 0;
    if (!link->Read(buffer.first(half), first) || first != half) return false;
    size_t second = 0;
    return link->Read(buffer.subspan(half, half), second) && second == half;
}

}  // namespace kestrane
