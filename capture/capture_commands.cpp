/*
 * Sends short commands to the scanner over the caller's PacketTransport and turns each outcome
 * into a kCommand code. Trigger and vendor commands wait for an acknowledgement packet, whereas
 * image and description reads go straight from the command to a bulk transfer.
 */
#include "capture_commands.h"

#include <algorithm>
#include <array>

#include "module_packet.h"
#include "packet_exchange.h"

namespace kestrane {
namespace {

bool SendCommand(PacketTransport* link, std::span<const uint8_t> payload) {
    PacketBuffer packet{};
    const size_t size = BuildPacket(packet, PidCommand, payload);
    // A size of 0 from BuildPacket counts as a failed send, and nothing reaches the link.
    return size != 0 && SendPacket(link, kModuleAddress, std::span<const uint8_t>(packet).first(size));
}

int SendAcknowledged(PacketTransport* link, std::span<const uint8_t> payload) {
    if (link == nullptr) return kCommandNoLink;
    if (!SendCommand(link, payload)) return kCommandDeviceIo;
    UnframedReply reply;
    if (!ReceivePacket(link, reply, kAckReadLength)) return kCommandDeviceIo;
    // A reply that arrives but parses to anything except 0 is a refusal, kept apart from the I/O
    // failures above.
    return ParseAck(PidReply, reply) == 0 ? kCommandDone : kCommandRefused;
}

int SendVendor(PacketTransport* link, CaptureCommand command) {
    const std::array<uint8_t, 1> payload{command};
    return SendAcknowledged(link, payload);
}

}  // namespace

int TriggerCapture(PacketTransport* link, int channel) {
    const std::array<uint8_t, 2> payload{CmdTrigger, static_cast<uint8_t>(channel)};
    return SendAcknowledged(link, payload);
}

int SendVendor3A(PacketTransport* link) { return SendVendor(link, CmdVendor3A); }
int SendVendor3B(PacketTransport* link) { return SendVendor(link, CmdVendor3B); }
int SendVendor3C(PacketTransport* link) { return SendVendor(link, CmdVendor3C); }

int ReadImage(PacketTransport* link, int channel, std::span<uint8_t, kImageReadBytes> frame) {
    const std::array<uint8_t, 2> payload{CmdReadImage, static_cast<uint8_t>(channel)};
    if (!SendCommand(link, payload)) return kCommandDeviceIo;
    // Clearing waits until the command is sent, so a failed send leaves frame unchanged; after it,
    // no byte of an earlier image remains.
    std::fill(frame.begin(), frame.end(), uint8_t{0});
    return ReadBulk(link, frame) ? kCommandDone : kCommandDeviceIo;
}

int ReadDescPage(PacketTransport* link, int pageNumber, std::span<uint8_t, kDescPageBytes> page) {
    const std::array<uint8_t, 2> payload{CmdReadDescPage, static_cast<uint8_t>(pageNumber)};
    if (!SendCommand(link, payload)) return kCommandDeviceIo;
    // A local buffer takes the whole transfer because the page data starts kDescPageDataOffset
    // bytes in; page is written only on success.
    std::array<uint8_t, kDescPageReadBytes> received{};
    if (!ReadBulk(link, received)) return kCommandDeviceIo;
    const auto data = std::span<const uint8_t>(received).subspan(kDescPageDataOffset, kDescPageBytes);
    std::copy(data.begin(), data.end(), page.begin());
    return kCommandDone;
}

int ReadDescPages(PacketTransport* link, std::span<uint8_t, kDeviceDescBytes> desc) {
    for (int p = 1; p <= kDescPageCount; ++p) {
        // Pages count from 1 but offsets from 0, so page 1 lands at offset 0 and page 2 at
        // kDescPageBytes. A failure leaves the earlier pages stored.
        const auto page = desc.subspan((p - 1) * kDescPageBytes).first<kDescPageBytes>();
        const int result = ReadDescPage(link, p, page);
        if (result != kCommandDone) return result;
    }
    return kCommandDone;
}

}  // namespace kestrane
