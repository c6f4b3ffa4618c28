// What the data-phase commands share: the command packet, the module's
// acknowledgement, the serial data packets in both directions, the pause and
// the raw transfers of the fast links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "module_command_set.h"
#include "pipe_link.h"
#include "serial_link.h"

namespace kestrane::module {

inline constexpr std::size_t kAckReceiveLength = 64;
inline constexpr std::uint32_t kAckTimeLimitMs = 8000;
inline constexpr std::uint32_t kDataTimeLimitMs = 8000;

// The packet with the command code and its parameters; false when it did not go out.
bool SendCommand(ScannerLink* link, std::uint32_t address, std::span<const std::uint8_t> payload);

// The module's answer to a command: -2 when none came, else ParseAck's result.
ModuleResult ReceiveAck(ScannerLink& link);

// How a serial data loop reads: CmdUpChar and CmdReadBlock16 end after 8 s
// and mark a refusal amid the data -3; CmdUpImage waits as long as packets
// come and marks it -2.
struct DataLoop {
    bool timeLimited = true;
    ModuleResult refusalAmidData = kModuleBadReply;
};

struct DataReceived {
    ModuleResult result = kModuleOk;
    std::size_t stored = 0;
};

// Packets until the PidEndData packet, their data behind each other into
// `out`. Data beyond `out` are not stored, the packets are still read to the
// end, and the result is -2. -2 also when a packet does not come or, when time
// limited, the time is over; otherwise 0 or the marked refusal.
DataReceived ReceiveDataPackets(SerialLink& link, std::span<std::uint8_t> out, const DataLoop& loop);

// Sends `data` as PidData packets of the link's packet size and the rest in a
// PidEndData packet, which goes out also when empty. `sendData` sends one
// PidData packet (the plain SendPacket unless faults are wanted); `afterData`
// runs after each PidData packet with the bytes sent so far and may end the
// transfer with its non-zero result. -1 when a packet did not go out.
using DataPacketSender = std::function<ModuleResult(std::span<const std::uint8_t> unframedPacket)>;
using AfterDataPacket = std::function<ModuleResult(std::size_t sentSoFar)>;
ModuleResult SendDataPackets(ScannerLink& link, std::uint32_t address, std::span<const std::uint8_t> data,
                             const AfterDataPacket& afterData = {}, const DataPacketSender& sendData = {});

// `size` zeroed bytes in `buffer`; false when the memory cannot be had.
bool AllocateZeroed(std::vector<std::uint8_t>& buffer, std::size_t size);

// True when the link's packet size can carry data (at least 1 byte).
bool CarriesDataPackets(const ScannerLink& link);

// Raw transfers of the fast links: the pipe code, or 0 / 1 on the USB disk.
// `length` comes back as the bytes that arrived.
int RawWrite(ScannerLink& link, std::span<const std::uint8_t> bytes);
int RawRead(ScannerLink& link, std::span<std::uint8_t> buffer, std::size_t& length);
// The image's split transfers: quarters on the pipes, halves on the USB disk.
int RawWriteImage(ScannerLink& link, std::span<const std::uint8_t> bytes);
int RawReadImage(ScannerLink& link, std::span<std::uint8_t> buffer);

}  // namespace kestrane::module
