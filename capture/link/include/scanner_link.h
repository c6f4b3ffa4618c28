// The link to the scanner: one open transport of one kind, owned by whoever
// holds it. Destroying the object closes its handles; an empty holder is no link.
#pragma once

#include <cstdint>
#include <memory>

#include "packet_transport.h"
#include "scanner_platform.h"

namespace kestrane {

enum LinkKind : std::int32_t {
    LinkPipes = 0,    // vendor USB driver with a write and a read pipe
    LinkSerial = 1,   // serial port
    LinkUsbDisk = 2,  // the scanner as a drive, reached by SCSI pass-through
};

class ScannerLink : public PacketTransport {
public:
    ScannerLink(const ScannerLink&) = delete;
    ScannerLink& operator=(const ScannerLink&) = delete;

    LinkKind kind() const { return kind_; }
    // Payload size of the data packets of the module command set; the transport does not read it.
    std::int32_t packetSize() const { return packetSize_; }
    void SetPacketSize(std::int32_t packetSize) { packetSize_ = packetSize; }
    // Waits on the clock of the link's platform: the pacing of the module's data phases.
    virtual void Pause(std::uint32_t milliseconds) = 0;

protected:
    ScannerLink(LinkKind kind, std::int32_t packetSize) : kind_(kind), packetSize_(packetSize) {}

private:
    LinkKind kind_;
    std::int32_t packetSize_;
};

using LinkHolder = std::unique_ptr<ScannerLink>;

// 0 and a new link in `out` (a link it held before is closed); -1 on failure or an
// unknown kind, `out` then left as it was.
int OpenLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t kind, std::int32_t port,
             std::int32_t baudMultiplier, std::int32_t packetSizeCode, std::int32_t deviceIndex);
int OpenLinkByKind(ScannerPlatform& platform, LinkHolder& out, std::int32_t kind, std::int32_t port,
                   std::int32_t baudMultiplier, std::int32_t packetSizeCode, std::int32_t deviceIndex);
// 0 when a link was closed; 1 for no link. The holder is empty afterwards.
int CloseLink(LinkHolder& link);

// For no link (null): -1.
std::int32_t LinkKindOf(const ScannerLink* link);
std::int32_t LinkPacketSize(const ScannerLink* link);
int SetLinkPacketSize(ScannerLink* link, std::int32_t packetSize);

// The packet size of a size code, 32 << code; 0 for a code whose size does not fit
// the signed 32-bit field (below 0 or above 25).
std::int32_t PacketSizeOfCode(std::int32_t code);

}  // namespace kestrane
