/*
 * Sends the capture commands to the module over a PacketTransport and reads what comes back. The
 * trigger and vendor commands wait for a reply packet and turn it into a LIVESCAN code. The image
 * and description page reads expect no acknowledgement: bulk data follows the command directly.
 * Both paths take the payload length from the kCaptureCommands table.
 */
#include "capture_commands.h"

#include <algorithm>
#include <array>

#include "Kestrane.h"
#include "module_packet.h"
#include "packet_exchange.h"

namespace kestrane {
namespace {

// The parameter byte (channel or page number, its low byte) is sent only by the
// commands whose layout has one.
bool SendCommand(PacketTransport* link, CaptureCommand command, int parameter) {
    const CaptureCommandLayout* layout = FindCaptureCommand(command);
    // A new command needs its entry in kCaptureCommands first, with a payloadLength of at most 2,
    // the size of this array.
    const std::array<uint8_t, 2> payload{command, static_cast<uint8_t>(parameter)};
    PacketBuffer packet{};
    const size_t size =
        BuildPacket(packet, PidCommand, std::span<const uint8_t>(payload).first(layout->payloadLength));
    // A size of 0 means the packet could not be built, and nothing is sent.
    return size != 0 && SendPacket(link, kModuleAddress, std::span<const uint8_t>(packet).first(size));
}

int SendAcknowledged(PacketTransport* link, CaptureCommand command, int parameter) {
    if (link == nullptr) return LIVESCAN_ERR_NOT_INIT;
    if (!SendCommand(link, command, parameter)) return LIVESCAN_ERR_DEVICE_IO;
    UnframedReply reply;
    if (!ReceivePacket(link, reply, kAckReadLength)) return LIVESCAN_ERR_DEVICE_IO;
    // A nonzero confirmation code and a reply that does not parse both end as NOT_SUPPORTED;
    // DEVICE_IO is kept for transfers that failed.
    return ParseAck(PidReply, reply) == 0 ? LIVESCAN_OK : LIVESCAN_ERR_NOT_SUPPORTED;
}

}  // namespace

const CaptureCommandLayout* FindCaptureCommand(uint8_t command) {
    for (const auto& layout : kCaptureCommands)
        if (layout.command == command) return &layout;
    return nullptr;
}

int TriggerCapture(PacketTransport* link, int channel) { return SendAcknowledged(link, CmdTrigger, channel); }

int SendVendor3A(PacketTransport* link) { return SendAcknowledged(link, CmdVendor3A, 0); }
int SendVendor3B(PacketTransport* link) { return SendAcknowledged(link, CmdVendor3B, 0); }
int SendVendor3C(PacketTransport* link) { return SendAcknowledged(link, CmdVendor3C, 0); }

int ReadImage(PacketTransport* link, int channel, std::span<uint8_t, kImageReadBytes> frame) {
    if (!SendCommand(link, CmdReadImage, channel)) return LIVESCAN_ERR_DEVICE_IO;
    // Cleared after the command is sent and before the read, so a failed read cannot leave the
    // previous image behind.
    std::fill(frame.begin(), frame.end(), uint8_t{0});
    return ReadBulk(link, frame) ? LIVESCAN_OK : LIVESCAN_ERR_DEVICE_IO;
}

int ReadDescPage(PacketTransport* link, int pageNumber, std::span<uint8_t, kDescPageBytes> page) {
    if (!SendCommand(link, CmdReadDescPage, pageNumber)) return LIVESCAN_ERR_DEVICE_IO;
    // The page arrives with other bytes around it, so it is read aside and only its data is
    // copied; on failure the caller's page stays unchanged.
    std::array<uint8_t, kDescPageReadBytes> received{};
    if (!ReadBulk(link, received)) return LIVESCAN_ERR_DEVICE_IO;
    const auto data = std::span<const uint8_t>(received).subspan(kDescPageDataOffset, kDescPageBytes);
    std::copy(data.begin(), data.end(), page.begin());
    return LIVESCAN_OK;
}

int ReadDescPages(PacketTransport* link, std::span<uint8_t, kDeviceDescBytes> desc) {
    for (int p = 1; p <= kDescPageCount; ++p) {
        // Pages count from 1 but offsets from 0: page 1 fills desc from its start. The first
        // failure ends the loop, and pages already read stay.
        const auto page = desc.subspan((p - 1) * kDescPageBytes).first<kDescPageBytes>();
        const int result = ReadDescPage(link, p, page);
        if (result != LIVESCAN_OK) return result;
    }
    return LIVESCAN_OK;
}

}  // namespace kestrane
