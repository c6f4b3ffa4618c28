// The packet exchange carried over an open USB-disk link: each write is one
// vendor SCSI write request, each read one vendor SCSI read request.
#pragma once

#include "packet_transport.h"
#include "scanner_link.h"

namespace kestrane {

class LinkTransport final : public PacketTransport {
public:
    explicit LinkTransport(ScannerLink* link) : link_(link) {}

    bool Write(std::span<const uint8_t> bytes) override;
    // A 1-byte read goes out as the 2-byte request the link makes of it and
    // lands in ScsiRead's bounce buffer; `delivered` never exceeds the buffer.
    bool Read(std::span<uint8_t> buffer, size_t& delivered) override;

private:
    ScannerLink* link_;
};

// The exchange's view of a link reference: null for no link, so that every
// command fails before it sends.
class LinkExchange {
public:
    explicit LinkExchange(ScannerLink* link) : transport_(link), open_(IsLink(link)) {}
    PacketTransport* get() { return open_ ? &transport_ : nullptr; }

private:
    LinkTransport transport_;
    bool open_;
};

}  // namespace kestrane
