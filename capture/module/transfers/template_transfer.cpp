#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "data_phase.h"
#include "module_transfers.h"
#include "packet_exchange.h"
#include "transfer_chunk_size.h"

namespace kestrane {
namespace {

using module::DataLoop;

constexpr std::uint8_t kUpCharCode = 0x08;
constexpr std::uint8_t kDownCharCode = 0x09;
constexpr std::uint8_t kReadBlock16Code = 0x16;

bool SendCodeAndBuffer(ScannerLink* link, std::uint32_t address, std::uint8_t code, int bufferId) {
    const std::array<std::uint8_t, 2> payload{code, static_cast<std::uint8_t>(bufferId)};
    return module::SendCommand(link, address, payload);
}

// The chunk size of the raw template transfers, when one transfer can carry it.
bool ChunkSize(std::size_t& size) {
    std::int32_t chunk = 0;
    GetTransferChunkSize(chunk);
    if (chunk < 1 || chunk > kLargestPipeTransfer) return false;
    size = static_cast<std::size_t>(chunk);
    return true;
}

// The serial data phase of an upload, after its command went out.
ModuleResult ReceiveSerialData(SerialLink& link, std::span<std::uint8_t> out, std::size_t& stored) {
    const ModuleResult ack = module::ReceiveAck(link);
    if (ack != kModuleOk) return ack;
    const module::DataReceived received = module::ReceiveDataPackets(link, out, DataLoop{});
    stored = received.stored;
    // Nothing stored is no template, whatever the packets said.
    return received.stored == 0 ? kModuleNoReply : received.result;
}

// A raw read of `chunk` bytes through a bounce buffer, so that a chunk larger
// than `out` is not written past it.
ModuleResult ReceiveRawData(ScannerLink& link, std::vector<std::uint8_t>& bounce, std::span<std::uint8_t> out,
                            std::size_t& stored) {
    std::size_t arrived = 0;
    const int result = module::RawRead(link, bounce, arrived);
    stored = std::min(arrived, out.size());
    std::copy_n(bounce.begin(), stored, out.begin());
    if (result != 0) return result;
    return arrived > out.size() ? kModuleNoReply : kModuleOk;
}

// An upload of a template or a block: command, then the data phase of the link's kind.
ModuleResult Upload(ScannerLink* link, std::uint32_t address, std::span<const std::uint8_t> command,
                    std::span<std::uint8_t> out, std::size_t fastLength, std::size_t& stored) {
    stored = 0;
    std::vector<std::uint8_t> bounce;
    const bool serial = link != nullptr && link->kind() == LinkSerial;
    if (!serial && !module::AllocateZeroed(bounce, fastLength)) return kNoMemory;
    if (!module::SendCommand(link, address, command)) return kModuleNotSent;
    if (serial) {
        auto* port = dynamic_cast<SerialLink*>(link);
        return port == nullptr ? kModuleNotSent : ReceiveSerialData(*port, out, stored);
    }
    return ReceiveRawData(*link, bounce, out, stored);
}

ModuleResult DownChar(ScannerLink* link, std::uint32_t address, int bufferId, const std::uint8_t* data,
                      int length, const module::DataPacketSender& sendData) {
    if (bufferId < 1 || data == nullptr || length < 1 || link == nullptr) return kModuleRefused;
    const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(length));
    if (link->kind() == LinkSerial) {
        if (!module::CarriesDataPackets(*link)) return kModuleRefused;
        if (!SendCodeAndBuffer(link, address, kDownCharCode, bufferId)) return kModuleNotSent;
        const ModuleResult ack = module::ReceiveAck(*link);
        if (ack != kModuleOk) return ack;
        return module::SendDataPackets(*link, address, bytes, {}, sendData);
    }
    std::size_t chunk = 0;
    if (!ChunkSize(chunk)) return kModuleRefused;
    // The chunk goes out whole; a shorter template is padded with zeros, not read past its end.
    std::vector<std::uint8_t> bounce;
    if (!module::AllocateZeroed(bounce, chunk)) return kNoMemory;
    std::copy_n(bytes.begin(), std::min(chunk, bytes.size()), bounce.begin());
    if (!SendCodeAndBuffer(link, address, kDownCharCode, bufferId)) return kModuleNotSent;
    return module::RawWrite(*link, bounce);
}

// One damaged PidData frame, written byte by byte.
ModuleResult SendFaultyFrame(SerialLink& link, const FrameFaults& faults,
                             std::span<const std::uint8_t> packet) {
    ScannerPlatform& platform = link.platform();
    platform.PurgeComm(link.port(), PurgeRxClear | PurgeTxClear);
    const std::size_t size = packet.size();
    if (size > kMaxSendPacketSize) return kModuleNotSent;
    std::array<std::uint8_t, kMaxSendPacketSize + 6> frame{};
    std::size_t frameLength = size + 6;
    if (faults.random) {
        std::minstd_rand random(platform.TickCount());
        std::generate_n(frame.begin(), frameLength,
                        [&random] { return static_cast<std::uint8_t>(random()); });
    } else if (!FrameWithOverrides(faults.frameAddress, faults.headerWord, faults.forcedSum, packet, size,
                                   frame, frameLength)) {
        return kModuleNotSent;
    }
    if (frameLength > kMaxFrameSize || !platform.ClearCommError(link.port())) return kModuleNotSent;
    const bool breaks = faults.breakIndex != kWholeFrames && faults.breakIndex < link.packetSize();
    for (std::size_t i = 0; i < frameLength; ++i) {
        if (SerialWriteByte(platform, link.port(), frame[i]) != 1) return kModuleNotSent;
        if (breaks && static_cast<std::int64_t>(i) == faults.breakIndex) return kModuleNotSent;
    }
    return kModuleOk;
}

}  // namespace

ModuleResult CmdUpChar(ScannerLink* link, std::uint32_t address, int bufferId, std::span<std::uint8_t> out,
                       std::size_t* outLength) {
    if (bufferId < 1 || out.data() == nullptr || outLength == nullptr) return kModuleRefused;
    std::size_t chunk = 0;
    const bool serial = link != nullptr && link->kind() == LinkSerial;
    if (!serial && !ChunkSize(chunk)) return kModuleRefused;
    const std::array<std::uint8_t, 2> command{kUpCharCode, static_cast<std::uint8_t>(bufferId)};
    std::size_t stored = 0;
    const ModuleResult result = Upload(link, address, command, out, chunk, stored);
    *outLength = stored;
    return result;
}

ModuleResult CmdReadBlock16(ScannerLink* link, std::uint32_t address, ModuleBlock16* block) {
    if (block == nullptr) return kModuleRefused;
    const std::array<std::uint8_t, 1> command{kReadBlock16Code};
    std::size_t stored = 0;
    return Upload(link, address, command, *block, kBlock16Bytes, stored);
}

ModuleResult CmdDownChar(ScannerLink* link, std::uint32_t address, int bufferId, const std::uint8_t* data,
                         int length) {
    return DownChar(link, address, bufferId, data, length, {});
}

ModuleResult DownCharWithFaults(ScannerLink* link, std::uint32_t address, int bufferId,
                                const std::uint8_t* data, int length, const FrameFaults& faults) {
    auto* serial = dynamic_cast<SerialLink*>(link);
    if (serial == nullptr) return DownChar(link, address, bufferId, data, length, {});
    return DownChar(link, address, bufferId, data, length,
                    [serial, &faults](std::span<const std::uint8_t> packet) {
                        return SendFaultyFrame(*serial, faults, packet);
                    });
}

bool FrameWithOverrides(std::uint32_t address, std::uint16_t headerWord, std::uint16_t forcedSum,
                        std::span<const std::uint8_t> packet, std::size_t size, std::span<std::uint8_t> frame,
                        std::size_t& frameLength) {
    frameLength = 0;
    if (packet.data() == nullptr || frame.data() == nullptr) return false;
    if (size < kUnframedOverhead || size > kMaxFramedPacketSize || size > packet.size()) return false;
    if (frame.size() < size + 6) return false;
    std::size_t at = 0;
    frame[at++] = static_cast<std::uint8_t>(headerWord >> 8);
    frame[at++] = static_cast<std::uint8_t>(headerWord);
    for (const int shift : {24, 16, 8, 0}) frame[at++] = static_cast<std::uint8_t>(address >> shift);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size - 2; ++i) {
        frame[at++] = packet[i];
        sum += packet[i];
    }
    const unsigned written = forcedSum != 0 ? forcedSum : sum;
    frame[at++] = static_cast<std::uint8_t>(written >> 8);
    frame[at++] = static_cast<std::uint8_t>(written);
    frameLength = at;
    return true;
}

}  // namespace kestrane
