// A link of kind LinkUsbDisk: the scanner's drive, every request one vendor
// SCSI pass-through command on it.
#pragma once

#include <cstdint>
#include <span>

#include "scanner_link.h"

namespace kestrane {

class UsbDiskLink final : public ScannerLink {
public:
    // Takes over the opened drive and closes it when destroyed.
    UsbDiskLink(ScannerPlatform& platform, DeviceHandle drive, std::int32_t packetSize);
    ~UsbDiskLink() override;

    // One CdbWriteData request of all the bytes.
    TransferResult Write(std::span<const std::uint8_t> bytes) override;
    // One CdbReadData request. A 1-byte read goes out as the 2-byte request that
    // the scanner needs and lands in a bounce buffer, so the caller's byte is not
    // overrun.
    TransferResult Read(std::span<std::uint8_t> buffer) override;

    ScannerPlatform& platform() const { return platform_; }
    void Pause(std::uint32_t milliseconds) override { platform_.Sleep(milliseconds); }
    DeviceHandle drive() const { return drive_; }

private:
    ScannerPlatform& platform_;
    DeviceHandle drive_;
};

}  // namespace kestrane
