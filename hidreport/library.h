#pragma once

#include "report_sender.h"

namespace quelmar {

// The library's process-wide sender; each build of the DLL gives it its platform.
ReportSender& Library();

}  // namespace quelmar
