#include "win32_scsi_request.h"

#include <cstring>

namespace kestrane::win32 {

void FillScsiRequest(ScsiRequest& buffer, const PassThroughRequest& request) {
    std::memset(&buffer, 0, sizeof buffer);
    SCSI_PASS_THROUGH_DIRECT& header = buffer.header;
    header.Length = sizeof header;
    header.TargetId = kScsiTargetId;
    header.CdbLength = kCdbLength;
    header.DataIn = request.direction == DataDirection::In ? SCSI_IOCTL_DATA_IN : SCSI_IOCTL_DATA_OUT;
    header.DataTransferLength = request.transferLength;
    header.TimeOutValue = kScsiTimeOutSeconds;
    header.DataBuffer = request.data;
    header.SenseInfoOffset = offsetof(ScsiRequest, sense);
    std::memcpy(header.Cdb, request.cdb.data(), request.cdb.size());
}

}  // namespace kestrane::win32
