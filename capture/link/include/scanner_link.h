// The link to the scanner: one open transport held in a ScannerLink record
// that OpenLink creates on the heap and CloseLink releases.
#pragma once

#include <cstdint>

#include "scanner_platform.h"

namespace kestrane {

enum LinkKind : std::int32_t {
    LinkPipes = 0,    // vendor USB driver with a write and a read pipe
    LinkSerial = 1,   // serial port
    LinkUsbDisk = 2,  // the scanner as a drive, reached by SCSI pass-through
};

struct ScannerLink {
    std::int32_t kind = LinkUsbDisk;
    // Payload size of the data packets of the module command set; the transport does not read it.
    std::int32_t packetSize = 0;
    DeviceHandle device = kInvalidDevice;
    DeviceHandle writePipe = kInvalidDevice;
    DeviceHandle readPipe = kInvalidDevice;
    // The platform that opened the handles and carries every request on them.
    ScannerPlatform* platform = nullptr;
};

// The all-ones reference that callers keep when they hold no link; a null
// reference means the same.
inline ScannerLink* LinkNone() noexcept { return reinterpret_cast<ScannerLink*>(~std::uintptr_t{0}); }
inline bool IsLink(const ScannerLink* link) noexcept { return link != nullptr && link != LinkNone(); }

// 0 and a new record in *out; -1 on failure or an unknown kind (*out untouched).
int OpenLink(ScannerPlatform& platform, ScannerLink** out, std::int32_t kind, std::int32_t port,
             std::int32_t baudMultiplier, std::int32_t packetSizeCode, std::int32_t deviceIndex);
int OpenLinkByKind(ScannerPlatform& platform, ScannerLink** out, std::int32_t kind, std::int32_t port,
                   std::int32_t baudMultiplier, std::int32_t packetSizeCode, std::int32_t deviceIndex);
// 0 when closed and released; 1 for no link; -1 for an unknown kind (the record stays).
// The caller's reference is left as it was.
int CloseLink(ScannerLink* link);

std::int32_t LinkKindOf(const ScannerLink* link);
std::int32_t LinkPacketSize(const ScannerLink* link);
int SetLinkPacketSize(ScannerLink* link, std::int32_t packetSize);

}  // namespace kestrane
