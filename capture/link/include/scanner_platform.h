// The seam under the scanner link: the few operating-system calls that the
// USB-disk, serial and driver-pipe transports need, and the clock and language
// they consult. The Win32 files implement it over the real API; the simulator
// in sim/scanner implements it for tests. Nothing above this seam includes
// windows.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "packet_transport.h"

namespace kestrane {

// An opened drive or device, as the platform hands it out.
using DeviceHandle = std::uintptr_t;
inline constexpr DeviceHandle kInvalidDevice = ~DeviceHandle{0};
// A handle worth closing: neither null nor the invalid value.
inline constexpr bool IsOpenDevice(DeviceHandle device) { return device != 0 && device != kInvalidDevice; }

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

// A serial port's DCB as GetCommState read it: the four line fields that the
// serial link sets, and the whole structure, so that SetCommState writes back
// every other field as the port had it.
inline constexpr std::size_t kCommStateSize = 28;
inline constexpr std::uint8_t kNoParity = 0;
inline constexpr std::uint8_t kTwoStopBits = 2;

struct CommState {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 0;
    std::uint8_t parity = 0;
    std::uint8_t stopBits = 0;
    std::array<std::uint8_t, kCommStateSize> dcb{};
};

// COMMTIMEOUTS, in milliseconds.
struct CommTimeouts {
    std::uint32_t readIntervalTimeout = 0;
    std::uint32_t readTotalTimeoutMultiplier = 0;
    std::uint32_t readTotalTimeoutConstant = 0;
    std::uint32_t writeTotalTimeoutMultiplier = 0;
    std::uint32_t writeTotalTimeoutConstant = 0;
};

// The PurgeComm flags.
enum PurgeFlag : std::uint32_t {
    PurgeTxAbort = 0x1,
    PurgeRxAbort = 0x2,
    PurgeTxClear = 0x4,
    PurgeRxClear = 0x8,
};

// How the enumeration of one member of an interface list ended.
enum class InterfaceMember { Present, NoMoreItems, Failed };

// The present interfaces of the vendor pipe driver's class, walked by member
// index. Released by its destructor on every path.
class PipeInterfaceList {
public:
    virtual ~PipeInterfaceList() = default;
    virtual InterfaceMember Enumerate(std::uint32_t index) = 0;
    // The member's device path, its detail sized and then read; none when the detail cannot be read.
    virtual std::optional<std::string> DevicePath(std::uint32_t index) = 0;
};

// The record that announces every pipe transfer to the driver, and the driver's answer.
inline constexpr std::size_t kPipeControlRequestSize = 74;
inline constexpr std::size_t kPipeControlReplySize = 10;
using PipeControlBytes = std::array<std::uint8_t, kPipeControlRequestSize>;

class ScannerPlatform {
public:
    virtual ~ScannerPlatform() = default;
    // Drive type of a root name such as "E:".
    virtual DriveType DriveTypeOf(const std::string& rootName) = 0;
    // Opens a drive or device path for reading and writing, shared; kInvalidDevice on failure.
    virtual DeviceHandle Open(const std::string& path) = 0;
    // Opens a port for reading and writing, not shared; kInvalidDevice on failure.
    virtual DeviceHandle OpenExclusive(const std::string& path) = 0;
    virtual PassThroughResult PassThrough(DeviceHandle device, const PassThroughRequest& request) = 0;
    // The present disk interfaces; null when the list cannot be had.
    virtual std::unique_ptr<DiskInterfaceList> DiskInterfaces() = 0;
    virtual void Close(DeviceHandle device) = 0;

    // ReadFile and WriteFile: false when the call fails; `transferred` is the count the call reports.
    virtual bool ReadFile(DeviceHandle device, std::span<std::uint8_t> buffer,
                          std::uint32_t& transferred) = 0;
    virtual bool WriteFile(DeviceHandle device, std::span<const std::uint8_t> bytes,
                           std::uint32_t& transferred) = 0;

    virtual bool PurgeComm(DeviceHandle port, std::uint32_t flags) = 0;
    virtual bool GetCommState(DeviceHandle port, CommState& state) = 0;
    virtual bool SetCommState(DeviceHandle port, const CommState& state) = 0;
    virtual bool GetCommTimeouts(DeviceHandle port, CommTimeouts& timeouts) = 0;
    virtual bool SetCommTimeouts(DeviceHandle port, const CommTimeouts& timeouts) = 0;
    // Clears the port's line error state; false when the call fails.
    virtual bool ClearCommError(DeviceHandle port) = 0;

    // The present interfaces of the pipe driver's class; null when the list cannot be had.
    virtual std::unique_ptr<PipeInterfaceList> PipeInterfaces() = 0;
    // The driver's control request 0x222014 on an opened pipe device, answered into a
    // 10-byte buffer that nobody reads; false when the request fails.
    virtual bool PipeControl(DeviceHandle device, const PipeControlBytes& request) = 0;

    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Milliseconds since the system started, as GetTickCount gives them: unsigned, wrapping after 49.7 days,
    // so waits compare differences.
    virtual std::uint32_t TickCount() = 0;
    // The system's default language identifier, as GetSystemDefaultLangID gives it.
    virtual std::uint16_t SystemDefaultLangId() = 0;
};

}  // namespace kestrane
