#include "scsi_transport.h"

#include <algorithm>
#include <array>

#include "usb_disk_protocol.h"

namespace kestrane {

int ProbeScanner(ScannerPlatform& platform, DeviceHandle device) {
    if (device == kInvalidDevice) return -1;
    std::array<std::uint8_t, ScannerIdentity.size()> answer{};
    PassThroughRequest request;
    request.cdb[0] = CdbIdentify;
    request.direction = DataDirection::In;
    request.data = answer.data();
    request.transferLength = static_cast<std::uint32_t>(answer.size());
    // A foreign drive may complete the request with a check condition or
    // deliver less than the answer; only a full, good answer counts.
    const auto result = platform.PassThrough(device, request);
    const bool answered = result.Status() == TransferStatus::Good && result.transferLength == answer.size();
    return answered && answer == ScannerIdentity ? 0 : 1;
}

int ScsiWrite(ScannerLink* link, const std::uint8_t* data, std::uint32_t n) {
    if (link == nullptr || (data == nullptr && n != 0)) return 1;
    return link->Write({data, n}).good() ? 0 : 1;
}

int ScsiRead(ScannerLink* link, std::uint8_t* buffer, std::uint32_t& length) {
    if (link == nullptr || (buffer == nullptr && length != 0)) return 1;
    const TransferResult result = link->Read({buffer, length});
    if (!result.good()) return 1;
    // The device may report more than it was asked for; the count handed on
    // stays within the buffer.
    length = static_cast<std::uint32_t>(std::min<std::size_t>(result.reported, length));
    return 0;
}

int ScsiWriteHalves(ScannerLink* link, const std::uint8_t* data, std::uint32_t n) {
    const std::uint32_t half = n / 2;
    if (ScsiWrite(link, data, half) != 0) return 1;
    return ScsiWrite(link, data == nullptr ? nullptr : data + half, half);
}

int ScsiReadHalves(ScannerLink* link, std::uint8_t* buffer, std::uint32_t n) {
    std::uint32_t first = n / 2;
    if (ScsiRead(link, buffer, first) != 0) return 1;
    // The second read asks as much as the first delivered, plus the odd
    // byte when the first half came in full, and never past n.
    std::uint32_t second = std::min(n - first, first + n % 2);
    return ScsiRead(link, buffer == nullptr ? nullptr : buffer + first, second);
}

}  // namespace kestrane
