#include "library.h"
#include "win32_hid_platform.h"

namespace quelmar {

ReportSender& Library() {
    static Win32HidPlatform platform;
    static ReportSender sender(platform);
    return sender;
}

}  // namespace quelmar
