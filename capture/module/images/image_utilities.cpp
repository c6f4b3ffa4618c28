#include "image_utilities.h"

namespace kestrane::module {

unsigned MeanByte(const std::uint8_t* bytes, std::uint32_t n) {
    if (bytes == nullptr || n == 0) return 0;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < n; ++i) sum += bytes[i];
    return static_cast<unsigned>(static_cast<double>(sum) / n + 0.5);
}

void WaitMicroseconds(TickCounter& counter, int microseconds) {
    const std::int64_t frequency = counter.Frequency();
    if (frequency <= 0) return;
    const std::int64_t start = counter.Now();
    // Elapsed microseconds as ticks x 1000000 / frequency: a counter slower
    // than 1 MHz has no whole ticks per microsecond to divide by.
    while ((counter.Now() - start) * 1000000 / frequency <= microseconds) {
    }
}

}  // namespace kestrane::module
