/*
 * Turns each write or read of the link into one SCSI pass-through request on the drive handle it
 * owns. The platform's answer is reduced to a status and the reported byte count, which is not
 * clamped to the buffer, so callers must compare the two.
 */
#include "usb_disk_link.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

TransferResult ResultOf(const PassThroughResult& result) { return {result.Status(), result.transferLength}; }

// The request's length field has 32 bits; a longer span would be cut short by the casts below.
bool FitsOneRequest(std::size_t size) { return size <= std::numeric_limits<std::uint32_t>::max(); }

}  // namespace

UsbDiskLink::UsbDiskLink(ScannerPlatform& platform, DeviceHandle drive, std::int32_t packetSize)
    : ScannerLink(LinkUsbDisk, packetSize), platform_(platform), drive_(drive) {}

UsbDiskLink::~UsbDiskLink() {
    // The link owns the handle from construction on, so whoever opened it must give it up.
    if (IsOpenDevice(drive_)) platform_.Close(drive_);
}

TransferResult UsbDiskLink::Write(std::span<const std::uint8_t> bytes) {
    if (!FitsOneRequest(bytes.size())) return {};
    return ResultOf(platform_.PassThrough(
        drive_, MakeRequest(CdbWriteData, DataDirection::Out, const_cast<std::uint8_t*>(bytes.data()),
                            static_cast<std::uint32_t>(bytes.size()))));
}

TransferResult UsbDiskLink::Read(std::span<std::uint8_t> buffer) {
    if (!FitsOneRequest(buffer.size())) return {};
    if (buffer.size() != 1) {
        return ResultOf(
            platform_.PassThrough(drive_, MakeRequest(CdbReadData, DataDirection::In, buffer.data(),
                                                      static_cast<std::uint32_t>(buffer.size()))));
    }
    // A one-byte read asks for two bytes, which would overrun the caller's buffer; the reported
    // count may therefore be 2.
    std::array<std::uint8_t, 2> bounce{};
    const auto result =
        platform_.PassThrough(drive_, MakeRequest(CdbReadData, DataDirection::In, bounce.data(), 2));
    // A request that did not complete leaves the caller's byte untouched.
    if (result.completed) buffer[0] = bounce[0];
    return ResultOf(result);
}

}  // namespace kestrane
