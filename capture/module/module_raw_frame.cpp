#include "module_command_set.h"
#include "module_packet.h"
#include "module_reply.h"
#include "packet_exchange.h"

namespace kestrane {
namespace {

constexpr std::size_t kRawReplyReceiveLength = 256;
constexpr std::uint32_t kRawReplyTimeLimitMs = 8000;
// Shorter frames are refused.
constexpr std::size_t kShortestRawFrame = 3;

// The frame as the link's own write request carries it; the driver pipes announce
// a packet with a request type of its own, which their frame send uses.
bool WriteRawFrame(ScannerLink& link, std::span<const std::uint8_t> frame) {
    if (link.kind() == LinkPipes) return link.SendFrame(frame);
    return link.Write(frame).good();
}

}  // namespace

ModuleResult ExchangeRawFrame(ScannerLink* link, std::span<const std::uint8_t> frame,
                              std::span<std::uint8_t> replyData, std::size_t& replyLength, bool wait) {
    replyLength = 0;
    if (frame.data() == nullptr || frame.size() < kShortestRawFrame || frame.size() > kMaxFrameSize)
        return kModuleNotSent;
    if (link == nullptr || !WriteRawFrame(*link, frame)) return kModuleNotSent;
    if (!wait) return kModuleOk;

    UnframedReply reply;
    if (!ReceivePacket(link, reply, kRawReplyReceiveLength, kRawReplyTimeLimitMs)) return kModuleNoReply;
    const int code = ParseAck(PidReply, reply);
    if (code != kModuleOk) return code;
    replyLength = module::ReplyDataLength(reply);
    module::CopyReplyData(reply, replyData, replyLength);
    return kModuleOk;
}

}  // namespace kestrane
