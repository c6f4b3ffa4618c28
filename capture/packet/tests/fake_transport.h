// A scripted link for the exchange and command tests: records every write and answers
// each read with the next scripted answer.
#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "packet_transport.h"
#include "test_bytes.h"

namespace kestrane::test {

struct ScriptedRead {
    bool ok = true;
    Bytes bytes;
    // The count the device reports; by default what was copied.
    std::optional<size_t> reported;
};

inline ScriptedRead FailedRead() { return {false, {}, std::nullopt}; }

class FakeTransport : public PacketTransport {
public:
    std::vector<Bytes> writes;
    bool writeOk = true;
    std::deque<ScriptedRead> reads;
    // Size of each read request, and where in its caller's buffer it started.
    std::vector<size_t> readSizes;
    std::vector<const uint8_t*> readStarts;
    bool readBuffersWereZero = true;

    bool Write(std::span<const uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
        return writeOk;
    }

    bool Read(std::span<uint8_t> buffer, size_t& delivered) override {
        readSizes.push_back(buffer.size());
        readStarts.push_back(buffer.data());
        if (!std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; }))
            readBuffersWereZero = false;
        if (reads.empty()) return false;
        ScriptedRead next = reads.front();
        reads.pop_front();
        if (!next.ok) return false;
        const size_t n = std::min(next.bytes.size(), buffer.size());
        std::copy_n(next.bytes.begin(), n, buffer.begin());
        delivered = next.reported.value_or(n);
        return true;
    }
};

}  // namespace kestrane::test
