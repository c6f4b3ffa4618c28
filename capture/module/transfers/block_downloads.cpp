#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "data_phase.h"
#include "module_downloads.h"
#include "module_packet.h"
#include "module_transfers.h"

namespace kestrane {
namespace {

constexpr std::uint8_t kDownload28Code = 0x28;
constexpr std::uint8_t kDownload37Code = 0x37;
constexpr std::uint8_t kDownload1ACode = 0x1A;
// The module asks for more with this code as well as with 0.
constexpr int kGoOnCode = 0xF0;

constexpr std::size_t kFastChunkBytes = 4096;
constexpr std::size_t kFastFrameBufferBytes = 64 * 1024;
constexpr std::uint32_t kFastChunkPauseMs = 100;
constexpr std::uint32_t kModuleWriteWaitMs = 5000;
constexpr std::size_t kReceiptInterval = 4096;
constexpr std::size_t kBlock1AFastBytes = 73728;
constexpr std::size_t kBlock1ASerialBytes = 65792;

// Computed in 64 bits: total x 100 does not fit 32 past 21 MB.
int Percent(std::size_t done, std::size_t total) {
    return static_cast<int>(static_cast<std::uint64_t>(done) * 100 / total);
}

bool LetsItGoOn(ModuleResult ack) { return ack == kModuleOk || ack == kGoOnCode; }

ModuleResult FinalReply(ScannerLink& link) {
    link.Pause(kModuleWriteWaitMs);
    return module::ReceiveAck(link);
}

// 4096-byte chunks, each framed as a packet of its own.
ModuleResult SendFramedChunks(ScannerLink& link, std::uint32_t address, std::span<const std::uint8_t> data,
                              std::vector<std::uint8_t>& frame, ProgressWindow* window) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const bool last = data.size() - sent <= kFastChunkBytes;
        const auto chunk = data.subspan(sent, last ? data.size() - sent : kFastChunkBytes);
        std::fill(frame.begin(), frame.end(), std::uint8_t{0});
        std::size_t frameLength = 0;
        FramePayload(address, last ? PidEndData : PidData, chunk, frame, frameLength);
        const int written = module::RawWrite(link, std::span<const std::uint8_t>(frame).first(frameLength));
        link.Pause(kFastChunkPauseMs);
        if (written != 0) return written;
        sent += chunk.size();
        SendProgress(window, Percent(sent, data.size()));
    }
    return kModuleOk;
}

ModuleResult Download(std::uint8_t code, ScannerLink* link, std::uint32_t address, std::uint32_t start,
                      const std::uint8_t* data, int total, int flag, ProgressWindow* window) {
    if (data == nullptr || total < 1) return kModuleNoReply;
    const bool serial = link != nullptr && link->kind() == LinkSerial;
    if (serial && !module::CarriesDataPackets(*link)) return kModuleRefused;
    std::array<std::uint8_t, 10> payload{code};
    for (int i = 0; i < 4; ++i) {
        payload[1 + i] = static_cast<std::uint8_t>(start >> (24 - 8 * i));
        payload[5 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(total) >> (24 - 8 * i));
    }
    payload[9] = static_cast<std::uint8_t>(flag);
    std::vector<std::uint8_t> frame;
    if (!serial && !module::AllocateZeroed(frame, kFastFrameBufferBytes)) return kNoMemory;
    if (!module::SendCommand(link, address, payload)) return kModuleNotSent;
    const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(total));
    if (!serial) return SendFramedChunks(*link, address, bytes, frame, window);

    const ModuleResult ack = module::ReceiveAck(*link);
    if (!LetsItGoOn(ack)) return ack;
    std::size_t receiptAt = 0;
    const ModuleResult sent = module::SendDataPackets(*link, address, bytes, [&](std::size_t sentSoFar) {
        SendProgress(window, Percent(sentSoFar, bytes.size()));
        if (code != kDownload37Code || sentSoFar - receiptAt < kReceiptInterval) return kModuleOk;
        receiptAt = sentSoFar;
        return module::ReceiveAck(*link);
    });
    if (sent != kModuleOk) return sent;
    const ModuleResult result = FinalReply(*link);
    if (result != kModuleNoReply) SendProgress(window, 100);
    return result;
}

}  // namespace

ModuleResult CmdDownload28(ScannerLink* link, std::uint32_t address, std::uint32_t start,
                           const std::uint8_t* data, int total, int flag, ProgressWindow* window) {
    return Download(kDownload28Code, link, address, start, data, total, flag, window);
}

ModuleResult CmdDownload37(ScannerLink* link, std::uint32_t address, std::uint32_t start,
                           const std::uint8_t* data, int total, int flag, ProgressWindow* window) {
    return Download(kDownload37Code, link, address, start, data, total, flag, window);
}

ModuleResult CmdDownload1A(ScannerLink* link, std::uint32_t address, int value, std::uint8_t* data,
                           int length) {
    if (data == nullptr) return kModuleNoReply;
    const bool serial = link != nullptr && link->kind() == LinkSerial;
    const auto size = static_cast<std::size_t>(std::max(length, 0));
    if (length < 0 || (serial && size < kBlock1ASerialBytes) || (!serial && size > kBlock1AFastBytes))
        return kModuleRefused;
    if (serial && !module::CarriesDataPackets(*link)) return kModuleRefused;
    std::vector<std::uint8_t> block;
    if (!serial && !module::AllocateZeroed(block, kBlock1AFastBytes)) return kNoMemory;
    const std::array<std::uint8_t, 2> payload{kDownload1ACode, static_cast<std::uint8_t>(value)};
    if (!module::SendCommand(link, address, payload)) return kModuleNotSent;
    // The module takes the words in the other byte order; the caller's buffer keeps the swap.
    for (std::size_t i = 0; i < size / 2; ++i) std::swap(data[2 * i], data[2 * i + 1]);

    if (!serial) {
        std::copy_n(data, size, block.begin());
        const int written = module::RawWriteImage(*link, block);
        link->Pause(kModuleWriteWaitMs);
        return written;
    }
    const ModuleResult ack = module::ReceiveAck(*link);
    if (!LetsItGoOn(ack)) return ack;
    const ModuleResult sent = module::SendDataPackets(*link, address, {data, kBlock1ASerialBytes});
    if (sent != kModuleOk) return sent;
    return FinalReply(*link);
}

ModuleResult DownloadBlock1A(ScannerLink* link, std::uint32_t address, std::uint8_t* data, int length) {
    return CmdDownload1A(link, address, 1, data, length);
}

}  // namespace kestrane
