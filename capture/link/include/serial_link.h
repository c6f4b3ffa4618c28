// A link of kind LinkSerial: the module on a serial port, 8 data bits, no
// parity, two stop bits, one byte per read and write call.
#pragma once

#include <cstdint>
#include <span>

#include "scanner_link.h"

namespace kestrane {

inline constexpr std::int32_t kFirstSerialPort = 1;
inline constexpr std::int32_t kLastSerialPort = 16;
inline constexpr std::uint32_t kBaudUnit = 9600;
// The port time-outs that the open sets: a one-byte read waits about this long for its byte.
inline constexpr std::uint32_t kSerialReadTimeoutMs = 100;
inline constexpr std::uint32_t kSerialWriteTimeoutMs = 100;

class SerialLink final : public ScannerLink {
public:
    // Takes over the opened port and closes it when destroyed.
    SerialLink(ScannerPlatform& platform, DeviceHandle port, std::int32_t packetSize);
    ~SerialLink() override;

    // The bytes one at a time; reported is the count written before the first failure.
    TransferResult Write(std::span<const std::uint8_t> bytes) override;
    // Byte by byte until the buffer is full or a read brings nothing.
    TransferResult Read(std::span<std::uint8_t> buffer) override;
    // Drops unsent output and unread input, clears the line errors, then writes
    // the frame one byte per call.
    bool SendFrame(std::span<const std::uint8_t> frame) override;
    // Hunts the 9-byte header, reads the body on a clock of its own and
    // verifies the sum; each stage gives up after timeoutMs of the platform's
    // tick count. The length is not used: the frame's LEN says how much comes.
    bool ReceiveReply(UnframedReply& reply, std::size_t length, std::uint32_t timeoutMs) override;

    ScannerPlatform& platform() const { return platform_; }
    void Pause(std::uint32_t milliseconds) override { platform_.Sleep(milliseconds); }
    DeviceHandle port() const { return port_; }

private:
    ScannerPlatform& platform_;
    DeviceHandle port_;
};

// 0 and a new LinkSerial link in `out` (a link it held before is closed) for
// port 1 to 16 at baudMultiplier x 9600 baud; -1 when the port is out of range,
// the multiplier gives no baud rate, or the port cannot be opened or set up
// (`out` then left as it was, the port closed again).
int OpenSerialLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t port, std::int32_t baudMultiplier,
                   std::int32_t packetSize);

// 1 when one byte was read into `byte`; 0 otherwise (the byte is then 0, and a
// null byte pointer or no port gives 0 at once).
int SerialReadByte(ScannerPlatform& platform, DeviceHandle port, std::uint8_t* byte);
// 1 when the byte was written; 0 otherwise.
int SerialWriteByte(ScannerPlatform& platform, DeviceHandle port, std::uint8_t byte);

}  // namespace kestrane
