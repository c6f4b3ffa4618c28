// One interface class's SetupDi device information list, owned and released
// on every path: what the disk and the pipe driver interface lists share.
#pragma once

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "win32_scanner_platform.h"

namespace kestrane::win32 {

class Win32InterfaceSet {
public:
    Win32InterfaceSet(const Win32DeviceApi& api, HDEVINFO info, const GUID& interfaceClass)
        : api_(api), info_(info), class_(interfaceClass) {}
    ~Win32InterfaceSet() { api_.destroyDeviceInfoList(info_); }
    Win32InterfaceSet(const Win32InterfaceSet&) = delete;
    Win32InterfaceSet& operator=(const Win32InterfaceSet&) = delete;

    // SetupDiEnumDeviceInterfaces of the member; its error is GetLastError's.
    bool Member(std::uint32_t index, SP_DEVICE_INTERFACE_DATA& member) const;
    // The size of the member's detail block as the first detail query reports it.
    DWORD DetailSize(SP_DEVICE_INTERFACE_DATA& member) const;
    // The device path read into a detail block of blockSize bytes (cbSize set to
    // the header's size); none when the block is too small or the read fails.
    std::optional<std::string> ReadPath(SP_DEVICE_INTERFACE_DATA& member, DWORD blockSize,
                                        SP_DEVINFO_DATA* device) const;

private:
    const Win32DeviceApi& api_;
    HDEVINFO info_;
    GUID class_;
};

// The present interfaces of a class in a list of type List (made of the api, the
// device information list and the class); null when the list cannot be had.
template <typename List>
std::unique_ptr<List> OpenInterfaceList(const Win32DeviceApi& api, const GUID& interfaceClass) {
    const HDEVINFO info =
        api.getClassDevs(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (info == INVALID_HANDLE_VALUE) return nullptr;
    // Without memory for its owner the list would outlive the call.
    std::unique_ptr<List> list(new (std::nothrow) List(api, info, interfaceClass));
    if (!list) api.destroyDeviceInfoList(info);
    return list;
}

}  // namespace kestrane::win32
