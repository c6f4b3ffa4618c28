// The serial port calls and plain reads and writes of the Win32 platform.
#include <cstring>

#include "win32_handle.h"
#include "win32_scanner_platform.h"

namespace kestrane::win32 {

static_assert(sizeof(DCB) == kCommStateSize);
static_assert(sizeof(COMMTIMEOUTS) == 5 * sizeof(std::uint32_t));
static_assert(PurgeTxAbort == PURGE_TXABORT && PurgeRxAbort == PURGE_RXABORT &&
              PurgeTxClear == PURGE_TXCLEAR && PurgeRxClear == PURGE_RXCLEAR);
static_assert(kNoParity == NOPARITY && kTwoStopBits == TWOSTOPBITS);

DeviceHandle Win32ScannerPlatform::OpenExclusive(const std::string& path) {
    return FromHandle(
        api_.createFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool Win32ScannerPlatform::ReadFile(DeviceHandle device, std::span<std::uint8_t> buffer,
                                    std::uint32_t& transferred) {
    DWORD done = 0;
    const BOOL ok =
        api_.readFile(ToHandle(device), buffer.data(), static_cast<DWORD>(buffer.size()), &done, nullptr);
    transferred = done;
    return ok != FALSE;
}

bool Win32ScannerPlatform::WriteFile(DeviceHandle device, std::span<const std::uint8_t> bytes,
                                     std::uint32_t& transferred) {
    DWORD done = 0;
    const BOOL ok =
        api_.writeFile(ToHandle(device), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    transferred = done;
    return ok != FALSE;
}

bool Win32ScannerPlatform::PurgeComm(DeviceHandle port, std::uint32_t flags) {
    return api_.purgeComm(ToHandle(port), flags) != FALSE;
}

bool Win32ScannerPlatform::GetCommState(DeviceHandle port, CommState& state) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!api_.getCommState(ToHandle(port), &dcb)) return false;
    std::memcpy(state.dcb.data(), &dcb, sizeof dcb);
    state.baudRate = dcb.BaudRate;
    state.byteSize = dcb.ByteSize;
    state.parity = dcb.Parity;
    state.stopBits = dcb.StopBits;
    return true;
}

// Every field but the four line fields goes back as the port had it.
bool Win32ScannerPlatform::SetCommState(DeviceHandle port, const CommState& state) {
    DCB dcb;
    std::memcpy(&dcb, state.dcb.data(), sizeof dcb);
    dcb.BaudRate = state.baudRate;
    dcb.ByteSize = state.byteSize;
    dcb.Parity = state.parity;
    dcb.StopBits = state.stopBits;
    return api_.setCommState(ToHandle(port), &dcb) != FALSE;
}

bool Win32ScannerPlatform::GetCommTimeouts(DeviceHandle port, CommTimeouts& timeouts) {
    COMMTIMEOUTS t{};
    if (!api_.getCommTimeouts(ToHandle(port), &t)) return false;
    timeouts = {t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant};
    return true;
}

bool Win32ScannerPlatform::SetCommTimeouts(DeviceHandle port, const CommTimeouts& timeouts) {
    COMMTIMEOUTS t{timeouts.readIntervalTimeout, timeouts.readTotalTimeoutMultiplier,
                   timeouts.readTotalTimeoutConstant, timeouts.writeTotalTimeoutMultiplier,
                   timeouts.writeTotalTimeoutConstant};
    return api_.setCommTimeouts(ToHandle(port), &t) != FALSE;
}

bool Win32ScannerPlatform::ClearCommError(DeviceHandle port) {
    DWORD errors = 0;
    COMSTAT status{};
    return api_.clearCommError(ToHandle(port), &errors, &status) != FALSE;
}

}  // namespace kestrane::win32
