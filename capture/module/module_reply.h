// Reading the data of a PidReply packet that ParseAck accepted: the confirmation
// code is byte 3, the data start at byte 4. The reply buffer is zeroed behind the
// reply, so a field beyond a short reply reads zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "module_packet.h"

namespace kestrane::module {

inline constexpr std::size_t kReplyDataOffset = 4;

// The 16-bit field number `index` of the data, high byte first.
int ReplyWord(const UnframedReply& reply, std::size_t index);

// LEN - 3, the data bytes that the reply announces, bounded by what it holds.
std::size_t ReplyDataLength(const UnframedReply& reply);

// Copies the first `length` data bytes, at most out.size() of them, into `out`.
void CopyReplyData(const UnframedReply& reply, std::span<std::uint8_t> out, std::size_t length);

}  // namespace kestrane::module
