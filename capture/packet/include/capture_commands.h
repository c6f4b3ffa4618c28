// The vendor commands that capture an image and read the scanner's description. Each
// is one PidCommand packet to kModuleAddress; the trigger and the three vendor commands
// are acknowledged by a reply packet, the image and description commands are followed
// by raw bulk data instead.
//
// The results are the capture interface's result codes (Kestrane.h), which the
// exports return as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image_frame.h"
#include "packet_transport.h"

namespace kestrane {

enum CaptureCommand : uint8_t {
    CmdTrigger = 0x30,
    CmdVendor3A = 0x3A,
    CmdVendor3B = 0x3B,
    CmdVendor3C = 0x3C,
    CmdReadImage = 0x3F,
    CmdReadDescPage = 0x44,
};

// The frame, read in two halves.
inline constexpr size_t kImageReadBytes = image::kFrameBytes;
// One description page arrives as 700 raw bytes; its 256 bytes start at offset 9.
inline constexpr size_t kDescPageReadBytes = 700;
inline constexpr size_t kDescPageDataOffset = 9;
inline constexpr size_t kDescPageBytes = 256;
inline constexpr int kDescPageCount = 4;
inline constexpr size_t kDeviceDescBytes = kDescPageBytes * kDescPageCount;
// Length asked of the device for an acknowledgement.
inline constexpr size_t kAckReadLength = 64;

// What each command carries and what follows it, for both ends of the link.
struct CaptureCommandLayout {
    CaptureCommand command;
    // Payload bytes: the command byte, then the channel or page number when there is one.
    size_t payloadLength;
    // A reply packet follows.
    bool acknowledged;
    // Raw bytes that the host reads after the command (0: none).
    size_t bulkBytes;
};

inline constexpr std::array<CaptureCommandLayout, 6> kCaptureCommands = {{
    {CmdTrigger, 2, true, 0},
    {CmdReadImage, 2, false, kImageReadBytes},
    {CmdReadDescPage, 2, false, kDescPageReadBytes},
    {CmdVendor3A, 1, true, 0},
    {CmdVendor3B, 1, true, 0},
    {CmdVendor3C, 1, true, 0},
}};

// The layout of a command byte, or null for a byte that is no capture command.
const CaptureCommandLayout* FindCaptureCommand(uint8_t command);

// 1 acknowledged with confirmation code 0; -3 a reply of another packet id, without a
// code, or with a non-zero code; -5 no link (nothing sent); -101 not sent, or no
// well-formed reply. The channel's low byte goes to the scanner.
int TriggerCapture(PacketTransport* link, int channel);
int SendVendor3A(PacketTransport* link);
int SendVendor3B(PacketTransport* link);
int SendVendor3C(PacketTransport* link);

// Sends CmdReadImage and reads the 92160-byte frame (cleared first). 1 when the whole
// frame arrived; -101 when the command was not sent (also for no link) or either half
// failed or came short.
int ReadImage(PacketTransport* link, int channel, std::span<uint8_t, kImageReadBytes> frame);

// Sends CmdReadDescPage and copies the page's 256 bytes into `page`. 1 on success; -101
// when the command was not sent or the read failed or came short (`page` is then left
// as it was).
int ReadDescPage(PacketTransport* link, int pageNumber, std::span<uint8_t, kDescPageBytes> page);

// Pages 1 to 4 into the 1024-byte description, in order; stops at the first failing
// page with -101 (the pages before it stay written). 1 when all four were read.
int ReadDescPages(PacketTransport* link, std::span<uint8_t, kDeviceDescBytes> desc);

}  // namespace kestrane
