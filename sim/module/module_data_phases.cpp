// The module's side of the data phases: what follows a data-phase command's
// acknowledgement, in packets over a serial line or raw over the other links.
#include <algorithm>

#include "fingerprint_module.h"

namespace kestrane::sim {
namespace {

constexpr std::uint8_t kDataPacketId = 0x02;
constexpr std::uint8_t kEndDataPacketId = 0x08;
// Sent as the acknowledgement of a block download, this code lets the data phase start just as
// CodeOk does.
constexpr std::uint8_t kGoOnCode = 0xF0;

enum class Phase { Upload, Download };

struct DataCommand {
    std::uint8_t code;
    std::size_t parameterBytes;
    Phase phase;
    bool takesBuffer;  // the first parameter names a character buffer
};

constexpr DataCommand kDataCommands[] = {
    {0x08, 1, Phase::Upload, true},     // a template out of a buffer
    {0x09, 1, Phase::Download, true},   // a template into a buffer
    {0x0A, 0, Phase::Upload, false},    // the image out
    {0x0B, 0, Phase::Download, false},  // the image in
    {0x16, 0, Phase::Upload, false},    // the 512-byte block out
    {0x28, 9, Phase::Download, false},  // start, length, flag
    {0x37, 9, Phase::Download, false},  // the same, with receipts
    {0x1A, 1, Phase::Download, false},  // a value, then the 73728 / 65792-byte block
};

// Null means the command has no data phase, which StartDataPhase reports as false.
const DataCommand* FindDataCommand(std::uint8_t code) {
    for (const DataCommand& command : kDataCommands) {
        if (command.code == code) return &command;
    }
    return nullptr;
}

bool IsBlockDownload(std::uint8_t code) { return code == 0x28 || code == 0x37 || code == 0x1A; }

// Two pixels go into one byte, the first in the high half: 0xAB and 0xCD give 0xAC. The low four
// bits of each pixel are lost.
std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> packed(image.size() / 2);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        packed[i] = static_cast<std::uint8_t>((image[2 * i] & 0xF0) | (image[2 * i + 1] >> 4));
    }
    return packed;
}

}  // namespace

// Checks the parameters, queues the acknowledgement if one is due, then either queues the whole
// upload at once or opens inbound_ for the host's data. True means the command was dealt with
// here, even when it was refused.
bool FingerprintModule::StartDataPhase(std::uint8_t code, std::span<const std::uint8_t> parameters) {
    const DataCommand* command = FindDataCommand(code);
    if (command == nullptr) return false;
    const bool raw = carriage_ == DataCarriage::Raw;
    // Taken once per command, so the acknowledgement and a refusal amid the data come from the
    // same rule and use up one of its times.
    const ReplyRule rule = TakeRule(code);
    Reply ack;
    if (parameters.size() != command->parameterBytes) ack.code = CodePacketError;
    // The parameter is read only once the length is known to be right. Otherwise buffer stays 0,
    // which fails the range check below, as numbers run from 1 to 3.
    const std::size_t buffer = command->takesBuffer && ack.code == CodeOk ? parameters[0] : 0;
    if (command->takesBuffer && (buffer < 1 || buffer > kCharBufferCount)) ack.code = CodePacketError;
    // A raw link hears only of a refusal. An accepted command queues no acknowledgement there, so
    // the rule's code and fault are not applied.
    if (ack.code != CodeOk || !raw) {
        ModuleAnswer answer = Shape(rule, ack);
        const std::uint8_t sent = rule.code.value_or(ack.code);
        answers_.push_back(std::move(answer));
        const bool goesOn = sent == CodeOk || (IsBlockDownload(code) && sent == kGoOnCode);
        // The phase starts only if the host was told to go on. A rule that turns the module's own
        // refusal into CodeOk still starts nothing, and neither does a missing acknowledgement.
        if (ack.code != CodeOk || !goesOn || rule.fault == ReplyFault::Missing) return true;
    }

    if (command->phase == Phase::Upload) {
        std::vector<std::uint8_t> data;
        if (code == 0x08) data.assign(buffers_[buffer - 1].begin(), buffers_[buffer - 1].end());
        if (code == 0x0A) data = raw ? image_ : Packed(image_);
        if (code == 0x16) data.assign(block16_.begin(), block16_.end());
        // Raw data form one answer, so a transport that reads answer by answer gets them without
        // packet borders.
        if (raw) {
            answers_.push_back({std::move(data), 0, false});
        } else {
            SendData(data, rule);
        }
        return true;
    }
    // The chunks of 0x28 and 0x37 come framed on every link.
    if (raw && (code == 0x28 || code == 0x37)) return true;
    InboundPhase phase;
    phase.command = code;
    phase.buffer = buffer;
    phase.target = code == 0x09 ? Inbound::Template : code == 0x0B ? Inbound::Image : Inbound::Download;
    // 0 makes the template end with its first transfer, whatever its size. Images and the 0x1A
    // block gather 73728 bytes over as many transfers as it takes.
    phase.rawBytes = code == 0x09 ? 0 : kModuleImageBytes;
    inbound_ = std::move(phase);
    return true;
}

// Splits the data by the packet size and marks the last packet as the end. With register 6 at 2
// the size is 128, so a 512-byte template goes out as four packets, the fourth with the end id.
void FingerprintModule::SendData(std::span<const std::uint8_t> data, const ReplyRule& rule) {
    const std::size_t size = PacketSize();
    std::size_t at = 0;
    // The body runs at least once, so empty data still produce an end packet.
    do {
        const std::size_t n = std::min(size, data.size() - at);
        const bool last = at + n == data.size();
        answers_.push_back(
            {EncodeFrame(address_, last ? kEndDataPacketId : kDataPacketId, data.subspan(at, n)), 0, false});
        // The refusal is queued between the first and second packets, and the remaining packets
        // still follow it.
        if (at == 0 && rule.refusalAmidData) QueueReply(*rule.refusalAmidData);
        at += n;
    } while (at < data.size());
}

void FingerprintModule::QueueReply(std::uint8_t code) {
    const std::uint8_t payload[] = {code};
    answers_.push_back({EncodeFrame(address_, kReplyPacketId, payload), 0, false});
}

// Needs an open inbound_ phase. Bytes beyond the announced amount are cut off.
void FingerprintModule::TakeRaw(std::span<const std::uint8_t> bytes) {
    InboundPhase& phase = *inbound_;
    // This cannot go below zero, because the phase is closed as soon as it is full.
    const std::size_t room = phase.rawBytes == 0 ? bytes.size() : phase.rawBytes - phase.data.size();
    phase.data.insert(phase.data.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
    if (phase.rawBytes == 0 || phase.data.size() == phase.rawBytes) FinishInbound();
}

void FingerprintModule::TakeDataPacket(const ModuleFrame& frame) {
    InboundPhase& phase = *inbound_;
    phase.data.insert(phase.data.end(), frame.payload.begin(), frame.payload.end());
    if (frame.packetId == kEndDataPacketId) {
        FinishInbound();
        // FinishInbound has reset inbound_, so the phase reference must not be used after it.
        return;
    }
    phase.sinceReceipt += frame.payload.size();
    if (phase.command == 0x37 && phase.sinceReceipt >= kReceiptInterval) {
        QueueReply(receiptCode_);
        // The excess is not carried over: with 100-byte packets a receipt comes after 41 packets,
        // at 4100 bytes, and counting restarts at 0.
        phase.sinceReceipt = 0;
    }
}

void FingerprintModule::FinishInbound() {
    // The phase is moved out and closed first, so the host's next bytes are no longer taken as its
    // data.
    InboundPhase phase = std::move(*inbound_);
    inbound_.reset();
    const bool raw = carriage_ == DataCarriage::Raw;
    switch (phase.target) {
        case Inbound::Template: {
            auto& buffer = buffers_[phase.buffer - 1];
            // Clearing first keeps the tail of an older template from surviving behind a shorter
            // one. Data past 512 bytes are ignored.
            buffer.fill(0);
            std::copy_n(phase.data.begin(), std::min(phase.data.size(), buffer.size()), buffer.begin());
            break;
        }
        case Inbound::Image:
            if (raw) {
                image_ = std::move(phase.data);
                image_.resize(kModuleImageBytes);
                break;
            }
            // Each byte gives two pixels, so 0xA7 becomes 0xA0 and 0x70. Data shorter than 36864
            // bytes leave the remaining pixels as they were.
            for (std::size_t i = 0; i < std::min(phase.data.size(), kPackedImageBytes); ++i) {
                image_[2 * i] = static_cast<std::uint8_t>(phase.data[i] & 0xF0);
                image_[2 * i + 1] = static_cast<std::uint8_t>(phase.data[i] << 4);
            }
            break;
        case Inbound::Download:
            if (raw) {
                download_.insert(download_.end(), phase.data.begin(), phase.data.end());
            } else {
                QueueReply(finalCode_);
            }
            break;
    }
}

}  // namespace kestrane::sim
