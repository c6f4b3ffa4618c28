#include "win32_interface_set.h"

#include <cstring>
#include <vector>

namespace kestrane::win32 {

bool Win32InterfaceSet::Member(std::uint32_t index, SP_DEVICE_INTERFACE_DATA& member) const {
    member = {};
    member.cbSize = sizeof member;
    return api_.enumDeviceInterfaces(info_, nullptr, &class_, index, &member) != FALSE;
}

DWORD Win32InterfaceSet::DetailSize(SP_DEVICE_INTERFACE_DATA& member) const {
    DWORD required = 0;
    api_.getDeviceInterfaceDetail(info_, &member, nullptr, 0, &required, nullptr);
    return required;
}

std::optional<std::string> Win32InterfaceSet::ReadPath(SP_DEVICE_INTERFACE_DATA& member, DWORD blockSize,
                                                       SP_DEVINFO_DATA* device) const {
    if (blockSize < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return std::nullopt;
    // DWORD-aligned storage for the block.
    std::vector<DWORD> storage((blockSize + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!api_.getDeviceInterfaceDetail(info_, &member, detail, blockSize, nullptr, device))
        return std::nullopt;
    const std::size_t room = blockSize - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
    return std::string(detail->DevicePath, strnlen(detail->DevicePath, room));
}

}  // namespace kestrane::win32
