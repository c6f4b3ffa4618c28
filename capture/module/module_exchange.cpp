#include <algorithm>

#include "module_command_table.h"
#include "module_packet.h"
#include "module_reply.h"
#include "packet_exchange.h"

namespace kestrane::module {
namespace {

// The code, a page byte and a notepad page.
constexpr std::size_t kLargestPayload = 1 + 1 + 32;

bool TakesBytesIn(const CommandRow& row) {
    return std::any_of(row.params.begin(), row.params.end(),
                       [](Param p) { return p == Param::Bytes4 || p == Param::Bytes32; });
}

// The payload: the code, then each parameter in its form. Its length.
std::size_t WritePayload(const CommandRow& row, const CommandArgs& args,
                         std::array<std::uint8_t, kLargestPayload>& payload) {
    std::size_t n = 0;
    payload[n++] = row.code;
    std::size_t value = 0;
    for (const Param param : row.params) {
        switch (param) {
            case Param::None:
                break;
            case Param::Byte:
                payload[n++] = static_cast<std::uint8_t>(args.values[value++]);
                break;
            case Param::Word:
                payload[n++] = static_cast<std::uint8_t>(args.values[value] >> 8);
                payload[n++] = static_cast<std::uint8_t>(args.values[value++]);
                break;
            case Param::Bytes4:
                n = std::copy_n(args.bytesIn, 4, payload.begin() + n) - payload.begin();
                break;
            case Param::Bytes32:
                n = std::copy_n(args.bytesIn, 32, payload.begin() + n) - payload.begin();
                break;
        }
    }
    return n;
}

void ReadReplyFields(const CommandRow& row, const UnframedReply& reply, int code, const CommandArgs& args) {
    for (std::size_t i = 0; i < row.words; ++i) {
        if (args.words[i] != nullptr) *args.words[i] = ReplyWord(reply, i);
    }
    if (code != kModuleOk) return;
    switch (row.bufferOut) {
        case BufferOut::None:
            break;
        case BufferOut::Fixed:
            CopyReplyData(reply, args.bytesOut, args.bytesOut.size());
            break;
        case BufferOut::ToLength: {
            const std::size_t length = ReplyDataLength(reply);
            CopyReplyData(reply, args.bytesOut, length);
            if (args.dataLength != nullptr) *args.dataLength = length;
            break;
        }
    }
}

}  // namespace

ModuleResult RunCommand(const CommandRow& row, ScannerLink* link, std::uint32_t address,
                        const CommandArgs& args) {
    if (TakesBytesIn(row) && args.bytesIn == nullptr) return row.missingBuffer;
    if (row.bufferOut != BufferOut::None && args.bytesOut.data() == nullptr) return row.missingBuffer;
    if (row.firstWordRequired && args.words[0] == nullptr) return kModuleRefused;
    if (row.refuses != nullptr && row.refuses(args)) return kModuleRefused;

    std::array<std::uint8_t, kLargestPayload> payload{};
    const std::size_t payloadLength = WritePayload(row, args, payload);
    PacketBuffer packet{};
    const std::size_t size =
        BuildPacket(packet, PidCommand, std::span<const std::uint8_t>(payload).first(payloadLength));
    if (!SendPacket(link, address, std::span<const std::uint8_t>(packet).first(size))) return kModuleNotSent;

    UnframedReply reply;
    if (!ReceivePacket(link, reply, row.receiveLength, row.timeLimitMs)) return kModuleNoReply;
    const int code = ParseAck(PidReply, reply);
    if (code < 0) return code;
    ReadReplyFields(row, reply, code, args);
    return code;
}

}  // namespace kestrane::module
