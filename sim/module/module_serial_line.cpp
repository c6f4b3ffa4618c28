/*
 * Turns bytes sent on a simulated line into a queue of answer bytes, each stamped with its arrival
 * time. Receive schedules the answers that a byte completes, NextByteAt and TakeByte serve the
 * queue from its front, and lastAt_ keeps the schedule from running backwards.
 */
#include "module_serial_line.h"

#include <algorithm>

namespace kestrane::sim {

ModuleSerialLine::ModuleSerialLine(std::shared_ptr<FingerprintModule> module, std::uint32_t baudRate)
    : module_(std::move(module)), baudRate_(baudRate) {}

bool ModuleSerialLine::Matches(const LineSettings& line) const {
    return line.baudRate == baudRate_ && line.byteSize == 8 && line.parity == kNoParity &&
           line.stopBits == kTwoStopBits;
}

void ModuleSerialLine::Receive(std::uint8_t byte, const LineSettings& line, SimTime now) {
    if (!Matches(line)) {
        ++garbled_;
        return;
    }
    const std::uint8_t bytes[] = {byte};
    module_->Feed(bytes);
    const SimTime character = CharacterTime(Line());
    while (auto answer = module_->TakeAnswer()) {
        // Times are in microseconds, and an answer waits for the end of the one before it.
        SimTime at = std::max(now, lastAt_) + SimTime{answer->delayMs} * 1000;
        for (const std::uint8_t b : answer->bytes) {
            at += character;
            out_.push_back({at, b});
        }
        lastAt_ = at;
        endless_ = endless_ || answer->endless;
    }
}

std::optional<SimTime> ModuleSerialLine::NextByteAt() {
    // Endless filler is made one byte at a time on demand, so the queue stays finite.
    if (out_.empty() && endless_) {
        lastAt_ += CharacterTime(Line());
        out_.push_back({lastAt_, kEndlessFiller});
    }
    if (out_.empty()) return std::nullopt;
    return out_.front().at;
}

std::uint8_t ModuleSerialLine::TakeByte() {
    if (!NextByteAt()) return 0;
    const std::uint8_t byte = out_.front().byte;
    out_.pop_front();
    return byte;
}

void ModuleSerialLine::DropArrived(SimTime now) {
    while (!out_.empty() && out_.front().at <= now) out_.pop_front();
    // Without this, endless filler would resume at times already past.
    lastAt_ = std::max(lastAt_, now);
}

}  // namespace kestrane::sim
