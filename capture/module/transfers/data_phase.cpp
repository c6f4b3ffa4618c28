#include "data_phase.h"

#include <algorithm>
#include <new>

#include "module_packet.h"
#include "packet_exchange.h"
#include "scsi_transport.h"
#include "usb_disk_link.h"

namespace kestrane::module {
namespace {

// The data of a received packet: LEN - 2 bytes behind packet id and LEN.
constexpr std::size_t kUnframedDataOffset = 3;

std::span<const std::uint8_t> PacketData(const UnframedReply& packet) {
    if (packet.length <= kUnframedDataOffset) return {};
    return packet.view().subspan(kUnframedDataOffset);
}

bool IsRefusalAmidData(const UnframedReply& packet) {
    return packet.bytes[0] == PidReply && ParseAck(PidReply, packet) != kModuleOk;
}

bool SendPlainPacket(ScannerLink& link, std::uint32_t address, std::uint8_t packetId,
                     std::span<const std::uint8_t> data) {
    PacketBuffer packet{};
    const std::size_t size = BuildPacket(packet, packetId, data);
    return size != 0 && SendPacket(&link, address, std::span<const std::uint8_t>(packet).first(size));
}

PipeLink* AsPipes(ScannerLink& link) { return dynamic_cast<PipeLink*>(&link); }

// The transfers here are of the command set's own sizes, far below 2^31.
std::int32_t PipeLength(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

bool SendCommand(ScannerLink* link, std::uint32_t address, std::span<const std::uint8_t> payload) {
    return link != nullptr && SendPlainPacket(*link, address, PidCommand, payload);
}

ModuleResult ReceiveAck(ScannerLink& link) {
    UnframedReply reply;
    if (!ReceivePacket(&link, reply, kAckReceiveLength, kAckTimeLimitMs)) return kModuleNoReply;
    return ParseAck(PidReply, reply);
}

DataReceived ReceiveDataPackets(SerialLink& link, std::span<std::uint8_t> out, const DataLoop& loop) {
    DataReceived received;
    bool overflow = false;
    const std::uint32_t start = link.platform().TickCount();
    for (;;) {
        UnframedReply packet;
        if (!ReceivePacket(&link, packet, kAckReceiveLength, kDataTimeLimitMs)) {
            received.result = kModuleNoReply;
            return received;
        }
        const auto data = PacketData(packet);
        const std::size_t room = out.size() - received.stored;
        const std::size_t kept = std::min(room, data.size());
        std::copy_n(data.begin(), kept, out.begin() + static_cast<std::ptrdiff_t>(received.stored));
        received.stored += kept;
        overflow = overflow || kept < data.size();
        if (IsRefusalAmidData(packet)) received.result = loop.refusalAmidData;
        if (loop.timeLimited && link.platform().TickCount() - start > kDataTimeLimitMs) {
            received.result = kModuleNoReply;
            return received;
        }
        if (packet.bytes[0] == PidEndData) break;
    }
    if (overflow) received.result = kModuleNoReply;
    return received;
}

ModuleResult SendDataPackets(ScannerLink& link, std::uint32_t address, std::span<const std::uint8_t> data,
                             const AfterDataPacket& afterData, const DataPacketSender& sendData) {
    const auto packetSize = static_cast<std::size_t>(link.packetSize());
    std::size_t sent = 0;
    while (data.size() - sent > packetSize) {
        const auto piece = data.subspan(sent, packetSize);
        if (sendData) {
            PacketBuffer packet{};
            const std::size_t size = BuildPacket(packet, PidData, piece);
            if (size == 0) return kModuleNotSent;
            const ModuleResult result = sendData(std::span<const std::uint8_t>(packet).first(size));
            if (result != kModuleOk) return result;
        } else if (!SendPlainPacket(link, address, PidData, piece)) {
            return kModuleNotSent;
        }
        sent += packetSize;
        if (afterData) {
            const ModuleResult result = afterData(sent);
            if (result != kModuleOk) return result;
        }
    }
    return SendPlainPacket(link, address, PidEndData, data.subspan(sent)) ? kModuleOk : kModuleNotSent;
}

bool AllocateZeroed(std::vector<std::uint8_t>& buffer, std::size_t size) {
    try {
        buffer.assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CarriesDataPackets(const ScannerLink& link) { return link.packetSize() >= 1; }

int RawWrite(ScannerLink& link, std::span<const std::uint8_t> bytes) {
    if (link.kind() != LinkPipes)
        return ScsiWrite(&link, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    PipeLink* pipes = AsPipes(link);
    if (pipes == nullptr) return PipePieceFailed;
    return PipeWriteData(pipes, bytes.data(), PipeLength(bytes.size()));
}

int RawRead(ScannerLink& link, std::span<std::uint8_t> buffer, std::size_t& length) {
    if (link.kind() != LinkPipes) {
        std::uint32_t n = static_cast<std::uint32_t>(buffer.size());
        const int result = ScsiRead(&link, buffer.data(), n);
        length = result == 0 ? n : 0;
        return result;
    }
    PipeLink* pipes = AsPipes(link);
    if (pipes == nullptr) return PipePieceFailed;
    std::uint32_t count = 0;
    const int result = PipeReadRequest(pipes, buffer.data(), PipeLength(buffer.size()), &count);
    length = result == PipeDone ? std::min<std::size_t>(count, buffer.size()) : 0;
    return result;
}

int RawWriteImage(ScannerLink& link, std::span<const std::uint8_t> bytes) {
    if (link.kind() != LinkPipes)
        return ScsiWriteHalves(&link, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    PipeLink* pipes = AsPipes(link);
    return pipes == nullptr ? PipePieceFailed
                            : PipeWriteQuarters(pipes, bytes.data(), PipeLength(bytes.size()));
}

int RawReadImage(ScannerLink& link, std::span<std::uint8_t> buffer) {
    if (link.kind() != LinkPipes)
        return ScsiReadHalves(&link, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    PipeLink* pipes = AsPipes(link);
    return pipes == nullptr ? PipePieceFailed
                            : PipeReadHalves(pipes, buffer.data(), PipeLength(buffer.size()));
}

}  // namespace kestrane::module
