// Two small utilities of the module interface: the rounded mean of a byte
// buffer and a busy wait measured on a high-resolution counter.
#pragma once

#include <cstdint>

namespace kestrane::module {

// The mean of n bytes rounded half up; 0 for no bytes.
unsigned MeanByte(const std::uint8_t* bytes, std::uint32_t n);

// A counter of ticks at a fixed frequency (QueryPerformanceCounter on Windows).
class TickCounter {
public:
    virtual ~TickCounter() = default;
    virtual std::int64_t Frequency() = 0;  // ticks per second
    virtual std::int64_t Now() = 0;
};

// Spins until more than `microseconds` have passed on the counter; returns at
// once for a counter without a frequency.
void WaitMicroseconds(TickCounter& counter, int microseconds);

}  // namespace kestrane::module
