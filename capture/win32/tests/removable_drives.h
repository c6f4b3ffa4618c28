// Whether the machine has a removable or CD drive: the drives that the USB-disk
// search sends its vendor commands to. A test of the real platform that must not
// reach a device skips on such a machine.
#pragma once

#include <windows.h>

namespace kestrane::testing {

inline bool AnyRemovableOrCdDrive() {
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const char root[] = {letter, ':', '\\', 0};
        const UINT type = GetDriveTypeA(root);
        if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) return true;
    }
    return false;
}

}  // namespace kestrane::testing
