// What the packet exchange needs from an open link: one write request and one read
// request, and the sending of a frame and receiving of a reply built on them. On the
// USB-disk link the requests are the vendor SCSI write (0x86) and read (0x85)
// pass-through requests; a link whose packets cross in another way (the serial line)
// replaces the frame operations; a simulator or a test implements the requests directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "module_packet.h"

namespace kestrane {

// How a request ended, in the categories of a SCSI pass-through: done with a good
// status, done but with another status from the device (CHECK CONDITION, BUSY...),
// or not carried out at all.
enum class TransferStatus : uint8_t { Good, DeviceStatus, Failed };

struct TransferResult {
    TransferStatus status = TransferStatus::Failed;
    // The byte count that the device reports for the request. It may exceed what
    // was asked; the buffer is never written past its end whatever it says.
    size_t reported = 0;

    bool good() const { return status == TransferStatus::Good; }
    // Done with a good status and exactly `asked` bytes moved.
    bool Full(size_t asked) const { return good() && reported == asked; }
};

class PacketTransport {
public:
    virtual ~PacketTransport() = default;

    // One write request carrying all of `bytes`.
    virtual TransferResult Write(std::span<const uint8_t> bytes) = 0;

    // One read request asking for buffer.size() bytes.
    virtual TransferResult Read(std::span<uint8_t> buffer) = 0;

    // One framed packet out: by default one write request with a good status.
    virtual bool SendFrame(std::span<const uint8_t> frame);

    // One reply in: by default one read request of `length` bytes into a zeroed
    // receive buffer, unframed without a sum check; the time-out is not used.
    virtual bool ReceiveReply(UnframedReply& reply, size_t length, uint32_t timeoutMs);
};

}  // namespace kestrane
