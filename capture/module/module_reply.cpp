#include "module_reply.h"

#include <algorithm>

namespace kestrane::module {

int ReplyWord(const UnframedReply& reply, std::size_t index) {
    const std::size_t at = kReplyDataOffset + 2 * index;
    return (reply.bytes[at] << 8) | reply.bytes[at + 1];
}

std::size_t ReplyDataLength(const UnframedReply& reply) {
    const std::size_t announced = PacketLengthField(reply.view());
    if (announced < 3 || reply.length < kReplyDataOffset) return 0;
    return std::min(announced - 3, reply.length - kReplyDataOffset);
}

void CopyReplyData(const UnframedReply& reply, std::span<std::uint8_t> out, std::size_t length) {
    const std::size_t n = std::min({length, out.size(), reply.bytes.size() - kReplyDataOffset});
    std::copy_n(reply.bytes.begin() + kReplyDataOffset, n, out.begin());
}

}  // namespace kestrane::module
