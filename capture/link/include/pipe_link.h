// A link of kind LinkPipes: a device of the vendor USB driver with a write pipe
// and a read pipe behind its path. Every transfer is announced to the driver
// by a control request on the device first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "scanner_link.h"

namespace kestrane {

// Member indices of the driver's interface list that are looked at.
inline constexpr std::uint32_t kPipeMemberLimit = 127;
// Paths are formed in a buffer of this many characters, its zero included.
inline constexpr std::size_t kPipePathBufferSize = 256;
inline constexpr char kWritePipeName[] = "PIPE01";
inline constexpr char kReadPipeName[] = "PIPE00";

// Results of the raw pipe transfers.
enum PipeResult : int {
    PipeDone = 0,
    PipeHandleInvalid = 1,
    PipeWriteWindowOver = 4,
    PipeArgumentsMissing = 6,
    PipeLengthRefused = 7,
    PipeReadTriesOver = 16,
    // Of the request-level transfers only.
    PipePieceFailed = -1,
    PipeControlFailed = -4,
};

inline constexpr std::int32_t kLargestPipeTransfer = 65536;
inline constexpr std::uint32_t kPipeRetryWindowMs = 100;
inline constexpr int kPipeReadTries = 12;

// The control request's type: a command packet goes out, or anything else moves.
enum PipeRequestType : std::uint8_t { PipeRequestPacket = 0, PipeRequestData = 1 };

// The 74 bytes announcing a transfer of `length` bytes in all: the type at 0,
// the length at 2 (16 bits, little-endian), the fixed 2 at 6 and 1 at 8, zeros elsewhere.
PipeControlBytes PipeControlRequest(PipeRequestType type, std::int32_t length);

class PipeLink final : public ScannerLink {
public:
    // No handle open yet; the destructor closes those it was given.
    PipeLink(ScannerPlatform& platform, std::int32_t packetSize);
    ~PipeLink() override;

    // PipeWriteData and PipeReadRequest of the whole span.
    TransferResult Write(std::span<const std::uint8_t> bytes) override;
    TransferResult Read(std::span<std::uint8_t> buffer) override;
    // PipeWritePacket of the frame.
    bool SendFrame(std::span<const std::uint8_t> frame) override;

    ScannerPlatform& platform() const { return platform_; }
    void Pause(std::uint32_t milliseconds) override { platform_.Sleep(milliseconds); }
    DeviceHandle device() const { return device_; }
    DeviceHandle writePipe() const { return writePipe_; }
    DeviceHandle readPipe() const { return readPipe_; }

private:
    friend int OpenPipeLink(ScannerPlatform&, LinkHolder&, std::int32_t, std::int32_t);

    ScannerPlatform& platform_;
    DeviceHandle device_ = kInvalidDevice;
    DeviceHandle writePipe_ = kInvalidDevice;
    DeviceHandle readPipe_ = kInvalidDevice;
};

// Present members of the driver's interface class among indices 0 to 126; 0 when no list can be had.
int CountPipeDevices(ScannerPlatform& platform);

// 0 and a new LinkPipes link in `out` (a link it held before is closed) for
// driver device number deviceIndex; -1 when there is no such device or it does
// not open (`out` then left as it was, nothing left open). A pipe that does not
// open stays closed and its transfers fail with PipeHandleInvalid.
int OpenPipeLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t deviceIndex,
                 std::int32_t packetSize);

// The path, followed by a backslash and the pipe name when there is one, opened
// for reading and writing, shared; kInvalidDevice on failure.
DeviceHandle OpenDevicePath(ScannerPlatform& platform, const std::string& path, const char* pipeName);

// The request-level transfers: the control request on the link's device (its
// failure gives PipeControlFailed and moves nothing), then the raw transfers of
// n bytes, or of n/2 or n/4 bytes per piece. For no link: -1.
int PipeReadRequest(PipeLink* link, std::uint8_t* buffer, std::int32_t n, std::uint32_t* count = nullptr);
int PipeWritePacket(PipeLink* link, const std::uint8_t* data, std::int32_t n);
int PipeWriteData(PipeLink* link, const std::uint8_t* data, std::int32_t n);
int PipeReadHalves(PipeLink* link, std::uint8_t* buffer, std::int32_t n);
int PipeWriteQuarters(PipeLink* link, const std::uint8_t* data, std::int32_t n);

// One transfer of n bytes on a pipe: PipeArgumentsMissing for a null buffer or
// count, PipeHandleInvalid for a closed pipe, PipeLengthRefused for n outside 1
// to 65536. A failed write is tried again until one succeeds or 100 ms of the
// platform's tick count have passed (PipeWriteWindowOver); a read is tried up
// to 12 times (PipeReadTriesOver). `count` is what the last call reported.
int PipeReadRaw(ScannerPlatform& platform, DeviceHandle readPipe, std::uint8_t* buffer, std::int32_t n,
                std::uint32_t* count);
int PipeWriteRaw(ScannerPlatform& platform, DeviceHandle writePipe, const std::uint8_t* data, std::int32_t n,
                 std::uint32_t* count);

}  // namespace kestrane
