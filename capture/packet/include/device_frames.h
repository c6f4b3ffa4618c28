// The scanner's side of the frame format, for simulated scanners: checking each frame
// the host writes and building the frames the scanner answers with. It uses the same
// framer as the host side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "capture_commands.h"
#include "module_packet.h"

namespace kestrane {

// A frame the host wrote, as the scanner accepts it. `payload` points into the
// written bytes.
struct HostFrame {
    uint8_t packetId = 0;
    std::span<const uint8_t> payload;
};

// Accepts a written frame only when it is 11 to 350 bytes long, starts with EF 01,
// carries `address`, a packet id the host sends (PidCommand, PidData, PidEndData), a
// LEN that matches the frame's length, and a correct sum.
std::optional<HostFrame> ParseHostFrame(std::span<const uint8_t> written, uint32_t address = kModuleAddress);

// A capture command as the scanner takes it from a host frame: a PidCommand packet with
// a known command byte and exactly that command's payload length. `parameter` is the
// channel or page number (0 for the commands without one).
struct CaptureRequest {
    const CaptureCommandLayout* layout = nullptr;
    uint8_t parameter = 0;
};

std::optional<CaptureRequest> ParseCaptureRequest(const HostFrame& frame);

// A reply frame (any packet id) into `frame`; its length, or 0 when it does not fit.
size_t BuildReplyFrame(uint8_t packetId, std::span<const uint8_t> payload, std::span<uint8_t> frame);

// The acknowledgement: a PidReply frame whose payload is the confirmation code alone.
size_t BuildAckFrame(uint8_t confirmationCode, std::span<uint8_t> frame);

}  // namespace kestrane
