// The buffer that IOCTL_SCSI_PASS_THROUGH_DIRECT takes as input and output:
// the pass-through header, four zero bytes and a sense area that no request
// asks to fill. Windows only.
#pragma once

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include <cstddef>

#include "scanner_platform.h"

namespace kestrane::win32 {

struct ScsiRequest {
    SCSI_PASS_THROUGH_DIRECT header;
    UCHAR reserved[4];
    UCHAR sense[32];
};

inline constexpr UCHAR kScsiTargetId = 1;
inline constexpr ULONG kScsiTimeOutSeconds = 2;

#if defined(__i386__)
// The layout that the port driver of a 32-bit process reads.
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT) == 44);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Length) == 0);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, ScsiStatus) == 2);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, PathId) == 3);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, TargetId) == 4);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Lun) == 5);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, CdbLength) == 6);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, SenseInfoLength) == 7);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataIn) == 8);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataTransferLength) == 12);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, TimeOutValue) == 16);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataBuffer) == 20);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, SenseInfoOffset) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Cdb) == 28);
static_assert(offsetof(ScsiRequest, sense) == 48);
static_assert(sizeof(ScsiRequest) == 80);
static_assert(IOCTL_SCSI_PASS_THROUGH_DIRECT == 0x4D014);
#endif

// Zeroes the buffer and fills it for one request.
void FillScsiRequest(ScsiRequest& buffer, const PassThroughRequest& request);

}  // namespace kestrane::win32
