// A link of any kind over the scripted transport: records every write, answers
// each read with the next scripted answer, and notes the length and time limit
// of every reply asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "fake_transport.h"
#include "scanner_link.h"

namespace kestrane::test {

struct ReplyWait {
    size_t length;
    uint32_t timeoutMs;
};

class ScriptedLink final : public ScannerLink {
public:
    explicit ScriptedLink(LinkKind kind = LinkUsbDisk, std::int32_t packetSize = 128)
        : ScannerLink(kind, packetSize) {}

    FakeTransport transport;
    std::vector<ReplyWait> waits;

    TransferResult Write(std::span<const uint8_t> bytes) override { return transport.Write(bytes); }
    TransferResult Read(std::span<uint8_t> buffer) override { return transport.Read(buffer); }
    // A script has no clock: its pauses take no time.
    void Pause(std::uint32_t) override {}
    bool ReceiveReply(UnframedReply& reply, size_t length, uint32_t timeoutMs) override {
        waits.push_back({length, timeoutMs});
        return ScannerLink::ReceiveReply(reply, length, timeoutMs);
    }
};

}  // namespace kestrane::test
