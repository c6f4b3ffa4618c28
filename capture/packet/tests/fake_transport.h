// A scripted link for the exchange and command tests: records every write and answers
// each read with the next scripted answer.
#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "packet_transport.h"
#include "test_bytes.h"

namespace kestrane::test {

struct ScriptedRead {
    TransferStatus status = TransferStatus::Good;
    Bytes bytes;
    // The count the device reports; by default what was copied.
    std::optional<size_t> reported;
};

inline ScriptedRead FailedRead() { return {TransferStatus::Failed, {}, std::nullopt}; }
inline ScriptedRead GoodRead(Bytes bytes, std::optional<size_t> reported = std::nullopt) {
    return {TransferStatus::Good, std::move(bytes), reported};
}

class FakeTransport : public PacketTransport {
public:
    std::vector<Bytes> writes;
    TransferStatus writeStatus = TransferStatus::Good;
    std::deque<ScriptedRead> reads;
    // Size of each read request, and where in its caller's buffer it started.
    std::vector<size_t> readSizes;
    std::vector<const uint8_t*> readStarts;
    bool readBuffersWereZero = true;

    TransferResult Write(std::span<const uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
        return {writeStatus, bytes.size()};
    }

    TransferResult Read(std::span<uint8_t> buffer) override {
        readSizes.push_back(buffer.size());
        readStarts.push_back(buffer.data());
        if (!std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; }))
            readBuffersWereZero = false;
        if (reads.empty()) return {};
        ScriptedRead next = reads.front();
        reads.pop_front();
        if (next.status == TransferStatus::Failed) return {};
        const size_t n = std::min(next.bytes.size(), buffer.size());
        std::copy_n(next.bytes.begin(), n, buffer.begin());
        return {next.status, next.reported.value_or(n)};
    }
};

}  // namespace kestrane::test
