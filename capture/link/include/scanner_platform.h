// The seam under the scanner link: the few operating-system calls that the
// USB-disk transport needs. The Win32 file implements it over the real API;
// the simulator in sim/scanner implements it for tests. Nothing above this
// seam includes windows.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "packet_transport.h"

namespace kestrane {

// An opened drive or device, as the platform hands it out.
using DeviceHandle = std::uintptr_t;
inline constexpr DeviceHandle kInvalidDevice = ~DeviceHandle{0};

// The values GetDriveTypeA reports.
enum class DriveType : std::uint32_t {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

enum class DataDirection : std::uint8_t { Out = 0, In = 1 };

inline constexpr std::size_t kCdbLength = 10;
using Cdb = std::array<std::uint8_t, kCdbLength>;

// One SCSI pass-through request: the command block, the direction of the
// data phase and the caller's buffer of transferLength bytes.
struct PassThroughRequest {
    Cdb cdb{};
    DataDirection direction = DataDirection::In;
    void* data = nullptr;
    std::uint32_t transferLength = 0;
};

inline constexpr std::uint8_t kScsiStatusGood = 0x00;

// What came back: whether the request completed at all, the SCSI status byte
// and the transfer length that the request reports afterwards.
struct PassThroughResult {
    bool completed = false;
    std::uint8_t scsiStatus = kScsiStatusGood;
    std::uint32_t transferLength = 0;

    TransferStatus Status() const {
        if (!completed) return TransferStatus::Failed;
        return scsiStatus == kScsiStatusGood ? TransferStatus::Good : TransferStatus::DeviceStatus;
    }
};

// The present disk device interfaces, walked by member index. Released by
// its destructor on every path.
class DiskInterfaceList {
public:
    virtual ~DiskInterfaceList() = default;
    // False when the member cannot be enumerated: the end of the list or an error.
    virtual bool HasMember(std::uint32_t index) = 0;
    // The size of the member's detail block as the first detail query reports it; 0 when none is reported.
    virtual std::uint32_t DetailSize(std::uint32_t index) = 0;
    // The device path read into a detail block of blockSize bytes; none when the read fails.
    virtual std::optional<std::string> DevicePath(std::uint32_t index, std::uint32_t blockSize) = 0;
};

// The smallest detail block: the 4-byte size field and one path character.
inline constexpr std::uint32_t kInterfaceDetailHeaderSize = 5;

class ScannerPlatform {
public:
    virtual ~ScannerPlatform() = default;
    // Drive type of a root name such as "E:".
    virtual DriveType DriveTypeOf(const std::string& rootName) = 0;
    // Opens a drive or device path for reading and writing, shared; kInvalidDevice on failure.
    virtual DeviceHandle Open(const std::string& path) = 0;
    virtual PassThroughResult PassThrough(DeviceHandle device, const PassThroughRequest& request) = 0;
    // The present disk interfaces; null when the list cannot be had.
    virtual std::unique_ptr<DiskInterfaceList> DiskInterfaces() = 0;
    virtual void Close(DeviceHandle device) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

}  // namespace kestrane
