// Sending a packet, receiving a reply and reading raw bulk data over a PacketTransport.
// A null transport is the closed link: nothing is sent and every operation fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "module_packet.h"
#include "packet_transport.h"

namespace kestrane {

// A reply is read into a buffer of this size before it is unframed, so no caller may
// ask the device for more.
inline constexpr size_t kReceiveBufferSize = 1024;

// Frames an unframed packet (as BuildPacket made it) and writes it in one request.
// False for an empty or over-long packet, a LEN that claims more bytes than the packet
// holds, a frame above kMaxFrameSize, a closed link or a failed write.
bool SendPacket(PacketTransport* link, uint32_t address, std::span<const uint8_t> packet);

// One read request of `length` bytes (1 to kReceiveBufferSize) into a zeroed receive
// buffer, then unframed into `reply` (the sum is not checked on this link).
bool ReceivePacket(PacketTransport* link, UnframedReply& reply, size_t length);

// Raw data in two read requests of half the buffer each, the second placed behind the
// first. True only when both requests succeeded and each delivered its full half; the
// buffer size must be even and non-zero. On failure the buffer holds whatever arrived.
bool ReadBulk(PacketTransport* link, std::span<uint8_t> buffer);

}  // namespace kestrane
