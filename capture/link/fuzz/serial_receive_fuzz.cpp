// Outside input into the serial receive: whatever bytes come down the line, at
// whatever pace, after a command. The receive must end within its two bounded
// waits, store no more than a frame of 350 bytes, and hand back only a reply
// whose LEN matches its length.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "packet_exchange.h"
#include "serial_link.h"
#include "sim_scanner_world.h"
#include "sim_scripted_line.h"

namespace {

using namespace kestrane;

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint32_t timeoutMs = 50 + data[0] * 10u;
    sim::SimScannerWorld world;
    world.SetTickOrigin(0xFFFFFFFFu - data[1] * 20u);  // the wrap falls anywhere in the wait
    world.AddSerialPort(1, std::make_shared<sim::ScriptedLine>(data + 2, size - 2));
    LinkHolder link;
    Require(OpenLink(world, link, LinkSerial, 1, 6, 2, 0) == 0);

    PacketBuffer packet{};
    const std::uint8_t payload[] = {0x13, 0, 0, 0, 0};
    BuildPacket(packet, PidCommand, payload);
    Require(SendPacket(link.get(), kModuleAddress, packet));
    const std::uint64_t start = world.ClockMs();
    UnframedReply reply;
    const bool received = ReceivePacket(link.get(), reply, 64, timeoutMs);
    // The header hunt and the body each wait at most the limit and one more read.
    Require(world.ClockMs() - start <= 2 * (std::uint64_t{timeoutMs} + 101));
    if (received) {
        Require(reply.length >= 3 && reply.length <= kMaxFrameSize - 8);
        Require(reply.length == ((std::size_t{reply.bytes[1]} << 8 | reply.bytes[2]) + 1));
    } else {
        Require(reply.length == 0);
    }
    link.reset();
    Require(world.OpenHandleCount() == 0);
    return 0;
}
