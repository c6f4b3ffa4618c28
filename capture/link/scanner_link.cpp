#include "scanner_link.h"

#include "pipe_link.h"
#include "serial_link.h"
#include "usb_disk_discovery.h"

namespace kestrane {
namespace {

// Packet size codes whose size 32 << code fits the signed 32-bit field.
constexpr std::int32_t kLargestPacketSizeCode = 25;

}  // namespace

int OpenLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t kind, std::int32_t port,
             std::int32_t baudMultiplier, std::int32_t packetSizeCode, std::int32_t deviceIndex) {
    return OpenLinkByKind(platform, out, kind, port, baudMultiplier, packetSizeCode, deviceIndex);
}

int OpenLinkByKind(ScannerPlatform& platform, LinkHolder& out, std::int32_t kind, std::int32_t port,
                   std::int32_t baudMultiplier, std::int32_t packetSizeCode, std::int32_t deviceIndex) {
    const std::int32_t packetSize = PacketSizeOfCode(packetSizeCode);
    if (packetSize == 0) return -1;
    switch (kind) {
        case LinkPipes:
            return OpenPipeLink(platform, out, deviceIndex, packetSize);
        case LinkSerial:
            return OpenSerialLink(platform, out, port, baudMultiplier, packetSize);
        case LinkUsbDisk:
            return OpenUsbDiskLink(platform, out, deviceIndex, packetSize);
        default:
            return -1;
    }
}

int CloseLink(LinkHolder& link) {
    if (!link) return 1;
    link.reset();
    return 0;
}

std::int32_t LinkKindOf(const ScannerLink* link) { return link != nullptr ? link->kind() : -1; }

std::int32_t LinkPacketSize(const ScannerLink* link) { return link != nullptr ? link->packetSize() : -1; }

std::int32_t PacketSizeOfCode(std::int32_t code) {
    if (code < 0 || code > kLargestPacketSizeCode) return 0;
    return std::int32_t{32} << code;
}

int SetLinkPacketSize(ScannerLink* link, std::int32_t packetSize) {
    if (link == nullptr) return -1;
    link->SetPacketSize(packetSize);
    return 0;
}

}  // namespace kestrane
