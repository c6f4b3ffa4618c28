#include "image_utilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrane::module {
namespace {

TEST(MeanByte, RoundsHalfUpAndGivesZeroForNoBytes) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        unsigned mean;
    };
    for (const Case& c :
         {Case{{1, 2}, 2}, Case{{1, 1, 2}, 1}, Case{{255, 255, 255}, 255}, Case{{0, 1}, 1}, Case{{7}, 7}}) {
        EXPECT_EQ(MeanByte(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())), c.mean);
    }
    const std::uint8_t one = 9;
    EXPECT_EQ(MeanByte(&one, 0), 0u);
    EXPECT_EQ(MeanByte(nullptr, 4), 0u);
}

// A counter that moves one tick each time it is read.
class SteppingCounter final : public TickCounter {
public:
    explicit SteppingCounter(std::int64_t frequency) : frequency_(frequency) {}
    std::int64_t Frequency() override { return frequency_; }
    std::int64_t Now() override { return ticks_++; }
    std::int64_t ticks() const { return ticks_; }

private:
    std::int64_t frequency_;
    std::int64_t ticks_ = 0;
};

TEST(WaitMicroseconds, WaitsPastTheTimeOnFastAndSlowCounters) {
    struct Case {
        std::int64_t frequency;
        int microseconds;
        std::int64_t ticksNeeded;  // the first count of ticks worth more whole microseconds than the wait
    };
    // 10 MHz: 10 ticks a microsecond. 1 kHz: 1000 microseconds a tick, where
    // whole ticks per microsecond would be 0.
    for (const Case c : {Case{10'000'000, 50, 510}, Case{1000, 2500, 3}, Case{1000, 0, 1}}) {
        SteppingCounter counter(c.frequency);
        WaitMicroseconds(counter, c.microseconds);
        EXPECT_EQ(counter.ticks() - 1, c.ticksNeeded) << c.frequency << " Hz, " << c.microseconds << " us";
    }
    SteppingCounter none(0);
    WaitMicroseconds(none, 100);
    EXPECT_EQ(none.ticks(), 0);
}

}  // namespace
}  // namespace kestrane::module
