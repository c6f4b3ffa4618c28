#include "performance_counter.h"

#include <windows.h>

namespace kestrane::module {

std::int64_t PerformanceCounter::Frequency() {
    LARGE_INTEGER frequency;
    return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
}

std::int64_t PerformanceCounter::Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace kestrane::module
