#include "win32_serial_port.h"

#include <cstring>

#include "win32_handle.h"

namespace kestrane::win32 {

static_assert(sizeof(DCB) == kCommStateSize);
static_assert(sizeof(COMMTIMEOUTS) == 5 * sizeof(std::uint32_t));
static_assert(PurgeTxAbort == PURGE_TXABORT && PurgeRxAbort == PURGE_RXABORT &&
              PurgeTxClear == PURGE_TXCLEAR && PurgeRxClear == PURGE_RXCLEAR);
static_assert(kNoParity == NOPARITY && kTwoStopBits == TWOSTOPBITS);

DeviceHandle OpenPortExclusive(const std::string& path) {
    return FromHandle(
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool ReadDevice(HANDLE device, std::span<std::uint8_t> buffer, std::uint32_t& transferred) {
    DWORD done = 0;
    const BOOL ok = ::ReadFile(device, buffer.data(), static_cast<DWORD>(buffer.size()), &done, nullptr);
    transferred = done;
    return ok != FALSE;
}

bool WriteDevice(HANDLE device, std::span<const std::uint8_t> bytes, std::uint32_t& transferred) {
    DWORD done = 0;
    const BOOL ok = ::WriteFile(device, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    transferred = done;
    return ok != FALSE;
}

bool ReadPortState(HANDLE port, CommState& state) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port, &dcb)) return false;
    std::memcpy(state.dcb.data(), &dcb, sizeof dcb);
    state.baudRate = dcb.BaudRate;
    state.byteSize = dcb.ByteSize;
    state.parity = dcb.Parity;
    state.stopBits = dcb.StopBits;
    return true;
}

bool WritePortState(HANDLE port, const CommState& state) {
    DCB dcb;
    std::memcpy(&dcb, state.dcb.data(), sizeof dcb);
    dcb.BaudRate = state.baudRate;
    dcb.ByteSize = state.byteSize;
    dcb.Parity = state.parity;
    dcb.StopBits = state.stopBits;
    return ::SetCommState(port, &dcb) != FALSE;
}

bool ReadPortTimeouts(HANDLE port, CommTimeouts& timeouts) {
    COMMTIMEOUTS t{};
    if (!::GetCommTimeouts(port, &t)) return false;
    timeouts = {t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant};
    return true;
}

bool WritePortTimeouts(HANDLE port, const CommTimeouts& timeouts) {
    COMMTIMEOUTS t{timeouts.readIntervalTimeout, timeouts.readTotalTimeoutMultiplier,
                   timeouts.readTotalTimeoutConstant, timeouts.writeTotalTimeoutMultiplier,
                   timeouts.writeTotalTimeoutConstant};
    return ::SetCommTimeouts(port, &t) != FALSE;
}

bool ClearPortError(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status{};
    return ::ClearCommError(port, &errors, &status) != FALSE;
}

}  // namespace kestrane::win32
