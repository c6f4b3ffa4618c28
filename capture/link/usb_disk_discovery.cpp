#include "usb_disk_discovery.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "owned_device.h"
#include "scsi_transport.h"
#include "usb_disk_link.h"

namespace kestrane {
namespace {

enum class Visit { Continue, Stop };
// Called for every device that passed the probe; it may keep the device by
// releasing it and stop the search.
using ScannerVisitor = std::function<Visit(OwnedDevice&)>;

Visit VisitIfScanner(ScannerPlatform& platform, const std::string& path, const ScannerVisitor& visitor) {
    OwnedDevice device(platform, platform.Open(path));
    if (!device.IsOpen() || ProbeScanner(platform, device.get()) != 0) return Visit::Continue;
    return visitor(device);
}

std::string Formatted(const char* format, char letter) {
    char text[8];
    std::snprintf(text, sizeof text, format, letter);
    return text;
}

Visit VisitDriveLetters(ScannerPlatform& platform, const ScannerVisitor& visitor) {
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const DriveType type = platform.DriveTypeOf(Formatted("%c:", letter));
        if (type != DriveType::Removable && type != DriveType::CdRom) continue;
        if (VisitIfScanner(platform, Formatted("\\\\.\\%c:", letter), visitor) == Visit::Stop)
            return Visit::Stop;
    }
    return Visit::Continue;
}

// The walk ends at the end of the list, at a member that cannot be
// enumerated and at a detail block that cannot be read.
Visit VisitDiskInterfaces(ScannerPlatform& platform, const ScannerVisitor& visitor) {
    const std::unique_ptr<DiskInterfaceList> list = platform.DiskInterfaces();
    if (!list) return Visit::Continue;
    for (std::uint32_t index = 0; list->HasMember(index); ++index) {
        // A size that is missing or too small for the block's header cannot
        // hold a path: that interface is passed over.
        const std::uint32_t size = list->DetailSize(index);
        if (size < kInterfaceDetailHeaderSize) continue;
        const auto path = list->DevicePath(index, size);
        if (!path) return Visit::Continue;
        if (VisitIfScanner(platform, *path, visitor) == Visit::Stop) return Visit::Stop;
    }
    return Visit::Continue;
}

}  // namespace

int OpenUsbDiskLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t deviceIndex,
                    std::int32_t packetSize) {
    if (deviceIndex < 0) return -1;
    DeviceHandle drive = kInvalidDevice;
    std::int32_t found = 0;
    const ScannerVisitor takeWanted = [&](OwnedDevice& device) {
        if (found != deviceIndex) {
            ++found;
            return Visit::Continue;
        }
        drive = device.Release();
        return Visit::Stop;
    };
    if (VisitDriveLetters(platform, takeWanted) != Visit::Stop) {
        found = 0;
        if (VisitDiskInterfaces(platform, takeWanted) != Visit::Stop) return -1;
    }
    // The drive is closed again when there is no memory for its link.
    OwnedDevice opened(platform, drive);
    out.reset(new UsbDiskLink(platform, opened.get(), packetSize));
    opened.Release();
    return 0;
}

int CountUsbDiskScanners(ScannerPlatform& platform) {
    int count = 0;
    const ScannerVisitor countIt = [&](OwnedDevice&) {
        ++count;
        return Visit::Continue;
    };
    VisitDriveLetters(platform, countIt);
    VisitDiskInterfaces(platform, countIt);
    return count;
}

}  // namespace kestrane
