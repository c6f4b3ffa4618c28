// A serial line whose far end plays back a script instead of answering: the
// bytes come one character time apart once the host has sent something, and
// 0xFE n in the script is a pause of n x 10 ms instead of a byte. The fuzz
// targets feed it arbitrary bytes as what a module might send.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "sim_line_devices.h"

namespace kestrane::sim {

class ScriptedLine final : public SimSerialDevice {
public:
    ScriptedLine(const std::uint8_t* data, std::size_t size) {
        SimTime at = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0xFE && i + 1 < size) {
                at += SimTime{data[++i]} * 10'000;
                continue;
            }
            at += kCharacterUs;
            bytes_.push_back({at, data[i]});
        }
    }

    // The script starts when the host's last byte has gone out.
    void Receive(std::uint8_t, const LineSettings&, SimTime now) override { start_ = now; }
    std::optional<SimTime> NextByteAt() override {
        if (bytes_.empty()) return std::nullopt;
        return start_ + bytes_.front().at;
    }
    std::uint8_t TakeByte() override {
        const std::uint8_t byte = bytes_.front().byte;
        bytes_.pop_front();
        return byte;
    }
    void DropArrived(SimTime) override {}

private:
    static constexpr SimTime kCharacterUs = 191;
    struct Timed {
        SimTime at;
        std::uint8_t byte;
    };
    std::deque<Timed> bytes_;
    SimTime start_ = 0;
};

}  // namespace kestrane::sim
