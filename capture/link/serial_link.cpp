#include "serial_link.h"

#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "owned_device.h"

namespace kestrane {
namespace {

constexpr std::size_t kHeaderSize = kFramePayloadOffset;

std::string PortName(std::int32_t port) {
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), port <= 9 ? "COM%d" : "\\\\.\\COM%d", static_cast<int>(port));
    return name.data();
}

// Ticks since `start`, as unsigned 32-bit differences so that the wrap of the
// tick count does not end a wait early.
std::uint32_t Elapsed(ScannerPlatform& platform, std::uint32_t start) { return platform.TickCount() - start; }

}  // namespace

SerialLink::SerialLink(ScannerPlatform& platform, DeviceHandle port, std::int32_t packetSize)
    : ScannerLink(LinkSerial, packetSize), platform_(platform), port_(port) {}

SerialLink::~SerialLink() {
    if (IsOpenDevice(port_)) platform_.Close(port_);
}

TransferResult SerialLink::Write(std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    for (const std::uint8_t byte : bytes) {
        if (SerialWriteByte(platform_, port_, byte) != 1) return {TransferStatus::Failed, written};
        ++written;
    }
    return {TransferStatus::Good, written};
}

TransferResult SerialLink::Read(std::span<std::uint8_t> buffer) {
    std::size_t read = 0;
    while (read < buffer.size() && SerialReadByte(platform_, port_, &buffer[read]) == 1) ++read;
    return {read == buffer.size() ? TransferStatus::Good : TransferStatus::Failed, read};
}

bool SerialLink::SendFrame(std::span<const std::uint8_t> frame) {
    platform_.PurgeComm(port_, PurgeTxClear | PurgeRxClear);
    if (!platform_.ClearCommError(port_)) return false;
    return Write(frame).Full(frame.size());
}

bool SerialLink::ReceiveReply(UnframedReply& reply, std::size_t /*length*/, std::uint32_t timeoutMs) {
    if (!platform_.ClearCommError(port_)) return false;
    const auto giveUp = [this] {
        platform_.ClearCommError(port_);
        return false;
    };

    // The last nine bytes received; a header is complete when it starts with the start bytes.
    std::array<std::uint8_t, kMaxFrameSize> frame{};
    std::uint32_t start = platform_.TickCount();
    for (;;) {
        std::uint8_t byte = 0;
        if (SerialReadByte(platform_, port_, &byte) == 1) {
            std::copy(frame.begin() + 1, frame.begin() + kHeaderSize, frame.begin());
            frame[kHeaderSize - 1] = byte;
            if (frame[0] == kStartByte1 && frame[1] == kStartByte2) break;
        }
        if (Elapsed(platform_, start) > timeoutMs) return giveUp();
    }

    const std::size_t len = (std::size_t{frame[kFrameLenOffset]} << 8) | frame[kFrameLenOffset + 1];
    const std::size_t complete = len + kHeaderSize;
    // Refused at once, before a byte of it is stored.
    if (complete > kMaxFrameSize) return false;
    std::size_t size = kHeaderSize;
    start = platform_.TickCount();
    // At least one body byte is read, so a LEN of 0 never completes and ends by the time-out.
    do {
        std::uint8_t byte = 0;
        if (SerialReadByte(platform_, port_, &byte) == 1) {
            if (size == kMaxFrameSize) return false;
            frame[size++] = byte;
        }
        if (Elapsed(platform_, start) > timeoutMs) return giveUp();
    } while (size != complete);
    return UnframePacketChecked(std::span<const std::uint8_t>(frame).first(size), reply);
}

int OpenSerialLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t port, std::int32_t baudMultiplier,
                   std::int32_t packetSize) {
    if (port < kFirstSerialPort || port > kLastSerialPort) return -1;
    // A multiplier below 1 or beyond the 32-bit baud field names no rate.
    if (baudMultiplier < 1 ||
        std::uint64_t(baudMultiplier) * kBaudUnit > std::numeric_limits<std::uint32_t>::max()) {
        return -1;
    }
    OwnedDevice handle(platform, platform.OpenExclusive(PortName(port)));
    if (!handle.IsOpen()) return -1;
    platform.PurgeComm(handle.get(), PurgeTxAbort | PurgeRxAbort);
    platform.PurgeComm(handle.get(), PurgeTxClear | PurgeRxClear);

    CommState state;
    if (!platform.GetCommState(handle.get(), state)) return -1;
    state.baudRate = static_cast<std::uint32_t>(baudMultiplier) * kBaudUnit;
    state.byteSize = 8;
    state.parity = kNoParity;
    state.stopBits = kTwoStopBits;
    if (!platform.SetCommState(handle.get(), state)) return -1;

    // The time-outs are set where they can be read; they do not stop the open.
    CommTimeouts timeouts;
    if (platform.GetCommTimeouts(handle.get(), timeouts)) {
        timeouts.readTotalTimeoutMultiplier = kSerialReadTimeoutMs;
        timeouts.writeTotalTimeoutConstant = kSerialWriteTimeoutMs;
        platform.SetCommTimeouts(handle.get(), timeouts);
    }

    std::unique_ptr<SerialLink> link(new (std::nothrow) SerialLink(platform, handle.get(), packetSize));
    if (!link) return -1;
    handle.Release();
    platform.ClearCommError(link->port());
    out = std::move(link);
    return 0;
}

int SerialReadByte(ScannerPlatform& platform, DeviceHandle port, std::uint8_t* byte) {
    if (!IsOpenDevice(port) || byte == nullptr) return 0;
    *byte = 0;
    if (!platform.ClearCommError(port)) return 0;
    std::uint32_t read = 0;
    if (platform.ReadFile(port, std::span<std::uint8_t>(byte, 1), read) && read == 1) return 1;
    *byte = 0;
    platform.ClearCommError(port);
    return 0;
}

int SerialWriteByte(ScannerPlatform& platform, DeviceHandle port, std::uint8_t byte) {
    if (!IsOpenDevice(port)) return 0;
    std::uint32_t written = 0;
    return platform.WriteFile(port, std::span<const std::uint8_t>(&byte, 1), written) && written == 1 ? 1 : 0;
}

}  // namespace kestrane
