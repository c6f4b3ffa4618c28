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

}  // namespace

ModuleResult ExchangeRawFrame(ScannerLink* link, std::span<const std::uint8_t> frame,
                              std::span<std::uint8_t> replyData, std::size_t& replyLength, bool wait) {
    replyLength = 0;
    if (frame.data() == nullptr || frame.size() < kShortestRawFrame || frame.size() > kMaxFrameSize)
        return kModuleNotSent;
    if (link == nullptr || !link->Write(frame).good()) return kModuleNotSent;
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
