#include "win32_hid_platform.h"

#include <windows.h>

#include <setupapi.h>
// The HID headers declare C functions without saying so.
extern "C" {
#include <hidsdi.h>
}

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

#include "detail_record.h"

namespace quelmar {
namespace {

static_assert(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) == kDetailPathOffset);
// The smallest record the system fills: the size field and one byte of path.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == kDetailPathOffset + 1);

HANDLE ToHandle(DeviceHandle handle) { return reinterpret_cast<HANDLE>(handle); }

struct DeviceInfoListCloser {
    void operator()(void* list) const { SetupDiDestroyDeviceInfoList(list); }
};
using DeviceInfoList = std::unique_ptr<void, DeviceInfoListCloser>;

struct PreparsedDataFreer {
    void operator()(_HIDP_PREPARSED_DATA* data) const { HidD_FreePreparsedData(data); }
};
using PreparsedData = std::unique_ptr<_HIDP_PREPARSED_DATA, PreparsedDataFreer>;

struct EventCloser {
    void operator()(void* event) const { CloseHandle(event); }
};
using Event = std::unique_ptr<void, EventCloser>;

std::optional<std::string> InterfacePath(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& interfaceData) {
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailA(list, &interfaceData, nullptr, 0, &required, nullptr);
    return ReadDevicePath(required, [&](std::span<std::uint8_t> record) {
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(record.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        return SetupDiGetDeviceInterfaceDetailA(list, &interfaceData, detail,
                                                static_cast<DWORD>(record.size()), nullptr, nullptr) != FALSE;
    });
}

}  // namespace

bool Win32HidPlatform::ForEachInterfacePath(const std::function<bool(const std::string& path)>& visit) {
    GUID hidClass;
    HidD_GetHidGuid(&hidClass);
    HDEVINFO handle =
        SetupDiGetClassDevsA(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DeviceInfoList list(handle);
    try {
        for (DWORD index = 0;; ++index) {
            SP_DEVICE_INTERFACE_DATA interfaceData{};
            interfaceData.cbSize = sizeof interfaceData;
            if (!SetupDiEnumDeviceInterfaces(handle, nullptr, &hidClass, index, &interfaceData)) return true;
            std::optional<std::string> path = InterfacePath(handle, interfaceData);
            if (path && visit(*path)) return true;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for a detail record: the search ends without a device.
        return false;
    }
}

DeviceHandle Win32HidPlatform::Open(const std::string& path, OpenMode mode) {
    DWORD access = 0;
    DWORD flags = 0;
    if (mode == OpenMode::Write) access = GENERIC_WRITE;
    if (mode == OpenMode::Read) {
        access = GENERIC_READ;
        flags = FILE_FLAG_OVERLAPPED;  // so that a read can be given up after a while
    }
    HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kNoDevice : reinterpret_cast<DeviceHandle>(handle);
}

void Win32HidPlatform::Close(DeviceHandle handle) { CloseHandle(ToHandle(handle)); }

std::optional<HidAttributes> Win32HidPlatform::Attributes(DeviceHandle handle) {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!HidD_GetAttributes(ToHandle(handle), &attributes)) return std::nullopt;
    return HidAttributes{attributes.VendorID, attributes.ProductID};
}

std::optional<HidReportLengths> Win32HidPlatform::ReportLengths(DeviceHandle handle) {
    PHIDP_PREPARSED_DATA raw = nullptr;
    if (!HidD_GetPreparsedData(ToHandle(handle), &raw)) return std::nullopt;
    PreparsedData data(raw);
    HIDP_CAPS caps{};
    if (HidP_GetCaps(data.get(), &caps) != HIDP_STATUS_SUCCESS) return std::nullopt;
    return HidReportLengths{caps.InputReportByteLength, caps.OutputReportByteLength};
}

WriteResult Win32HidPlatform::Write(DeviceHandle handle, std::span<const std::uint8_t> bytes) {
    DWORD transferred = 0;
    BOOL ok =
        WriteFile(ToHandle(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &transferred, nullptr);
    return {ok != FALSE, transferred};
}

ReadResult Win32HidPlatform::Read(DeviceHandle handle, std::span<std::uint8_t> bytes, std::uint32_t waitMs) {
    Event event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event) return {true, 0};
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    HANDLE file = ToHandle(handle);
    DWORD transferred = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
        return {true, 0};
    }
    if (WaitForSingleObject(event.get(), waitMs) == WAIT_OBJECT_0) {
        BOOL ok = GetOverlappedResult(file, &overlapped, &transferred, FALSE);
        return {true, ok ? transferred : 0};
    }
    // The buffer and the event must outlive the read: cancel it and wait until it has ended. A report that
    // arrived meanwhile still counts.
    CancelIo(file);
    if (GetOverlappedResult(file, &overlapped, &transferred, TRUE) && transferred > 0)
        return {true, transferred};
    return {false, 0};
}

void Win32HidPlatform::Sleep(std::uint32_t ms) { ::Sleep(ms); }

void Win32HidPlatform::ClearLastError() { SetLastError(0); }

std::uint32_t Win32HidPlatform::LastError() { return GetLastError(); }

void Win32HidPlatform::Print(std::string_view text) {
    std::printf("%.*s", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
}

}  // namespace quelmar
