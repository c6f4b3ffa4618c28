// The module's side of the frame: its own parser of the host's byte stream and
// its own encoder of replies, written apart from the library's framing so that
// the tests do not check the library against itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace kestrane::sim {

struct ModuleFrame {
    std::uint32_t address = 0;
    std::uint8_t packetId = 0;
    std::vector<std::uint8_t> payload;  // without the sum
};

// EF 01, the address high byte first, the packet id, LEN = payload + 2, the
// payload and the 16-bit sum of packet id, LEN and payload.
std::vector<std::uint8_t> EncodeFrame(std::uint32_t address, std::uint8_t packetId,
                                      std::span<const std::uint8_t> payload);

// Finds frames in a byte stream: bytes before the start bytes are skipped, a
// frame whose sum is wrong or whose LEN cannot hold a sum is dropped and counted.
class FrameParser {
public:
    void Push(std::uint8_t byte);
    void Push(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) Push(byte);
    }
    std::optional<ModuleFrame> Pop();
    int DroppedFrames() const { return dropped_; }
    // Forgets a frame begun but not finished.
    void Reset() { partial_.clear(); }

private:
    void Finish();

    std::vector<std::uint8_t> partial_;
    std::deque<ModuleFrame> frames_;
    int dropped_ = 0;
};

}  // namespace kestrane::sim
