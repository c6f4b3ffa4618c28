#include <array>

#include "module_command_set.h"
#include "pipe_link.h"
#include "usb_disk_discovery.h"

namespace kestrane {
namespace {

// Every attempt asks for 128-byte data packets and the first device of its kind.
constexpr std::int32_t kDetectPacketSizeCode = 2;
constexpr std::int32_t kDetectDeviceIndex = 0;
constexpr std::int32_t kDetectSerialPort = 1;

struct Attempt {
    LinkKind kind;
    std::int32_t port;
    std::int32_t baudMultiplier;
};

// After the driver pipes and the USB disk, the serial port from the likeliest
// baud rate down.
constexpr std::array<Attempt, 7> kAttempts{{
    {LinkPipes, 0, 0},
    {LinkUsbDisk, 0, 0},
    {LinkSerial, kDetectSerialPort, 6},
    {LinkSerial, kDetectSerialPort, 12},
    {LinkSerial, kDetectSerialPort, 4},
    {LinkSerial, kDetectSerialPort, 2},
    {LinkSerial, kDetectSerialPort, 1},
}};

// The password's bytes in memory order of the 32-bit value: least significant first.
ModuleBytes4 PasswordBytes(std::uint32_t password) {
    return {static_cast<std::uint8_t>(password), static_cast<std::uint8_t>(password >> 8),
            static_cast<std::uint8_t>(password >> 16), static_cast<std::uint8_t>(password >> 24)};
}

}  // namespace

int AutoDetectLink(ScannerPlatform& platform, LinkHolder& holder, std::int32_t* kind, std::uint32_t address,
                   std::uint32_t password, bool verify) {
    if (kind == nullptr) return kModuleRefused;
    CloseLink(holder);
    const bool pipesPresent = CountPipeDevices(platform) > 0;
    const bool usbDiskPresent = CountUsbDiskScanners(platform) > 0;
    const ModuleBytes4 passwordBytes = PasswordBytes(password);
    for (const Attempt& attempt : kAttempts) {
        if (attempt.kind == LinkPipes && !pipesPresent) continue;
        if (attempt.kind == LinkUsbDisk && !usbDiskPresent) continue;
        const int opened = OpenLink(platform, holder, attempt.kind, attempt.port, attempt.baudMultiplier,
                                    kDetectPacketSizeCode, kDetectDeviceIndex);
        if (opened == 0 &&
            (!verify || CmdVerifyPassword(holder.get(), address, &passwordBytes) == kModuleOk)) {
            *kind = attempt.kind;
            return 0;
        }
        CloseLink(holder);
    }
    return -1;
}

int GetPipeDeviceCount(ScannerPlatform& platform, int* count) {
    if (count == nullptr) return kModuleRefused;
    *count = CountPipeDevices(platform);
    return 0;
}

int GetUsbDiskScannerCount(ScannerPlatform& platform, int* count) {
    if (count == nullptr) return kModuleRefused;
    *count = CountUsbDiskScanners(platform);
    return 0;
}

}  // namespace kestrane
