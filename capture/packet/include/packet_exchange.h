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

// Frames an unframed packet (as BuildPacket made it) and hands the frame to the link.
// False for an empty or over-long packet, a LEN that claims more bytes than the packet
// holds, a frame above kMaxFrameSize, a closed link or a failed send.
bool SendPacket(PacketTransport* link, uint32_t address, std::span<const uint8_t> packet);

// One reply of at most `length` bytes (1 to kReceiveBufferSize) into `reply`; the
// time-out bounds the wait on links that wait for their bytes.
bool ReceivePacket(PacketTransport* link, UnframedReply& reply, size_t length, uint32_t timeoutMs = 0);

// Raw data in two read requests of half the buffer each, the second placed behind the
// first. True only when both requests ended with a good status and each reported its
// full half, no less and no more; the buffer size must be even and non-zero. On
// failure the buffer holds whatever arrived.
bool ReadBulk(PacketTransport* link, std::span<uint8_t> buffer);

}  // namespace kestrane
