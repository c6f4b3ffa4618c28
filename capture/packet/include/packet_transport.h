// What the packet exchange needs from an open scanner link: one write request and one
// read request. On the USB-disk link these are the vendor SCSI write (0x86) and read
// (0x85) pass-through requests; a simulator or a test implements them directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrane {

class PacketTransport {
public:
    virtual ~PacketTransport() = default;

    // One write request carrying all of `bytes`; true when the device took them.
    virtual bool Write(std::span<const uint8_t> bytes) = 0;

    // One read request asking for buffer.size() bytes. True when the request
    // succeeded; `delivered` is then the byte count the device reports. Writes nothing
    // past the buffer, whatever the device claims (a link whose requests move at least
    // two bytes reads a 1-byte request through a bounce buffer).
    virtual bool Read(std::span<uint8_t> buffer, size_t& delivered) = 0;
};

}  // namespace kestrane
