// The module at the far end of a serial line. It understands the host only at
// its own baud rate with 8 data bits, no parity and two stop bits: bytes sent
// with other settings reach it garbled and are lost (and counted). Its answers
// come one character time apart, after the answer's delay.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "fingerprint_module.h"
#include "sim_line_devices.h"

namespace kestrane::sim {

class ModuleSerialLine final : public SimSerialDevice {
public:
    ModuleSerialLine(std::shared_ptr<FingerprintModule> module, std::uint32_t baudRate);

    void Receive(std::uint8_t byte, const LineSettings& line, SimTime now) override;
    std::optional<SimTime> NextByteAt() override;
    std::uint8_t TakeByte() override;
    void DropArrived(SimTime now) override;

    FingerprintModule& module() const { return *module_; }
    LineSettings Line() const { return {baudRate_, 8, kNoParity, kTwoStopBits}; }
    int GarbledBytes() const { return garbled_; }
    bool Matches(const LineSettings& line) const;

private:
    struct Pending {
        SimTime at;
        std::uint8_t byte;
    };

    std::shared_ptr<FingerprintModule> module_;
    std::uint32_t baudRate_;
    std::deque<Pending> out_;
    SimTime lastAt_ = 0;
    bool endless_ = false;
    int garbled_ = 0;
};

}  // namespace kestrane::sim
