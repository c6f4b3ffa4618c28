// The performance counter behind the module interface's microsecond wait.
// Windows only.
#pragma once

#include <cstdint>

#include "image_utilities.h"

namespace kestrane::module {

class PerformanceCounter final : public TickCounter {
public:
    std::int64_t Frequency() override;
    std::int64_t Now() override;
};

}  // namespace kestrane::module
