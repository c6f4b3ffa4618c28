#include "scsi_transport.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "usb_disk_protocol.h"

namespace kestrane {
namespace {

PassThroughRequest MakeRequest(std::uint8_t opcode, DataDirection direction, void* data,
                               std::uint32_t length) {
    PassThroughRequest request;
    request.cdb[0] = opcode;
    request.direction = direction;
    request.data = data;
    request.transferLength = length;
    return request;
}

// The device may report more than it was asked for; never hand that on.
std::uint32_t DeliveredLength(const PassThroughResult& result, std::uint32_t asked) {
    return std::min(result.transferLength, asked);
}

}  // namespace

int ProbeScanner(ScannerPlatform& platform, DeviceHandle device) {
    if (device == kInvalidDevice) return -1;
    std::array<std::uint8_t, ScannerIdentity.size()> answer{};
    const auto result =
        platform.PassThrough(device, MakeRequest(CdbIdentify, DataDirection::In, answer.data(),
                                                 static_cast<std::uint32_t>(answer.size())));
    // A foreign drive may complete the request with a check condition or
    // deliver less than the answer; only a full, good answer counts.
    const bool answered =
        result.completed && result.scsiStatus == 0 && result.transferLength == answer.size();
    return answered && answer == ScannerIdentity ? 0 : 1;
}

int ScsiWrite(ScannerLink* link, const std::uint8_t* data, std::uint32_t n) {
    if (!IsLink(link) || (data == nullptr && n != 0)) return 1;
    const auto result = link->platform->PassThrough(
        link->device, MakeRequest(CdbWriteData, DataDirection::Out, const_cast<std::uint8_t*>(data), n));
    return result.completed ? 0 : 1;
}

int ScsiRead(ScannerLink* link, std::uint8_t* buffer, std::uint32_t& length) {
    if (!IsLink(link) || (buffer == nullptr && length != 0)) return 1;
    const std::uint32_t asked = length;
    // A 1-byte read goes out as 2 bytes; they land in a bounce buffer so that
    // a caller's single byte is not overrun.
    std::array<std::uint8_t, 2> bounce{};
    const bool bounced = asked == 1;
    auto request = bounced ? MakeRequest(CdbReadData, DataDirection::In, bounce.data(), 2)
                           : MakeRequest(CdbReadData, DataDirection::In, buffer, asked);
    const auto result = link->platform->PassThrough(link->device, request);
    if (!result.completed) return 1;
    length = DeliveredLength(result, asked);
    if (bounced) std::memcpy(buffer, bounce.data(), length);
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
