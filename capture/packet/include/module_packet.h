// The scanner's packet frame: building, framing and unframing of one packet.
//
// On the wire (multi-byte fields big-endian):
//   EF 01 | address (4) | packet id (1) | LEN (2) = n + 2 | payload (n) | sum (2)
// The sum is the 16-bit sum of packet id, LEN and payload.
//
// Callers hand packets to the send side "unframed": packet id, LEN, payload and two
// bytes reserved for the sum (n + 5 bytes). Replies come back unframed as packet id,
// LEN and payload without the sum (LEN + 1 bytes).
//
// Every builder here is given the buffer it writes and refuses what would not fit it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrane {

// Every packet the library sends goes to this address.
inline constexpr uint32_t kModuleAddress = 0xFFFFFFFF;

enum PacketId : uint8_t {
    PidCommand = 1,
    PidData = 2,
    PidReply = 7,
    PidEndData = 8,
};

inline constexpr uint8_t kStartByte1 = 0xEF;
inline constexpr uint8_t kStartByte2 = 0x01;

// Offsets in a frame.
inline constexpr size_t kFrameAddressOffset = 2;
inline constexpr size_t kFramePacketIdOffset = 6;
inline constexpr size_t kFrameLenOffset = 7;
inline constexpr size_t kFramePayloadOffset = 9;

// Start bytes, address, packet id, LEN and sum around the payload.
inline constexpr size_t kFrameOverhead = 11;
// Packet id, LEN and the sum reserve around the payload of an unframed packet.
inline constexpr size_t kUnframedOverhead = 5;

// No frame longer than this is sent or accepted.
inline constexpr size_t kMaxFrameSize = 350;
inline constexpr size_t kMaxBuildPayload = 350;
inline constexpr size_t kMaxFramedPacketSize = 346;
inline constexpr size_t kMaxSendPacketSize = 350;
inline constexpr size_t kMaxSendPayload = kMaxFrameSize - kFrameOverhead;
inline constexpr size_t kMinCheckedFrameSize = kFrameOverhead;
// LEN of the longest accepted reply frame.
inline constexpr uint16_t kMaxReplyLen = kMaxFrameSize - kFramePayloadOffset;

// Every caller builds packets and takes replies in buffers of this size.
inline constexpr size_t kPacketBufferSize = 350;
inline constexpr size_t kReplyBufferSize = 350;
using PacketBuffer = std::array<uint8_t, kPacketBufferSize>;

// A received packet: packet id, LEN (high byte first), LEN - 2 payload bytes. In a
// PidReply packet bytes[3] is the module's confirmation code (0 is success).
struct UnframedReply {
    std::array<uint8_t, kReplyBufferSize> bytes{};
    size_t length = 0;

    std::span<const uint8_t> view() const { return {bytes.data(), length}; }
};

// Writes packet id, LEN and payload into buffer; returns n + 5, or 0 when the id is
// not one the host sends (PidCommand, PidData, PidEndData), the payload is longer than
// kMaxBuildPayload or the packet would not fit the buffer. The sum bytes stay as they are.
size_t BuildPacket(std::span<uint8_t> buffer, int packetId, std::span<const uint8_t> payload);

// LEN + 3 and LEN of an unframed packet; 0 when it is too short to hold LEN.
size_t PacketSizeOf(std::span<const uint8_t> packet);
size_t PacketLengthField(std::span<const uint8_t> packet);

// Frames the first `size` bytes of an unframed packet (its sum reserve not sent as
// such: the framer computes the sum). Refuses a size below 5 or above
// kMaxFramedPacketSize, a size beyond the packet's bytes, and a frame that would not
// fit the frame buffer; frameLength is then 0.
bool FramePacket(uint32_t address, std::span<const uint8_t> packet, size_t size, std::span<uint8_t> frame,
                 size_t& frameLength);

// Frames a payload straight from its parts (n + 11 bytes); no 350-byte limit, only the
// frame buffer's size and LEN's 16 bits.
bool FramePayload(uint32_t address, uint8_t packetId, std::span<const uint8_t> payload,
                  std::span<uint8_t> frame, size_t& frameLength);

// Unframes a reply as the USB links deliver it: start bytes and LEN are checked, the sum
// is not. The frame span is the receive buffer; LEN + 7 of its bytes must be there.
bool UnframePacket(std::span<const uint8_t> frame, UnframedReply& reply);

// Unframes a frame of known length (kMinCheckedFrameSize to kMaxFrameSize bytes) and
// verifies its sum.
bool UnframePacketChecked(std::span<const uint8_t> frame, UnframedReply& reply);

// -3 when the reply carries no LEN, another packet id, or a LEN below 3 (no
// confirmation code: a short reply must not read as success); for PidReply the
// confirmation code (0..255); for another matching id 0.
inline constexpr int kAckRefused = -3;
int ParseAck(uint8_t expectedId, const UnframedReply& reply);

}  // namespace kestrane
