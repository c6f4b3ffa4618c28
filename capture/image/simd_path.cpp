#include "simd_path.h"

#include <atomic>

namespace kestrane::image {
namespace {

SimdPath AskCpu() {
    __builtin_cpu_init();
    // GCC's test for AVX2 includes the operating system's support for the
    // wide registers (OSXSAVE and XCR0), not only the CPU's feature bit.
    if (__builtin_cpu_supports("avx2")) return SimdPath::kAvx2;
    if (__builtin_cpu_supports("ssse3")) return SimdPath::kSsse3;
    return SimdPath::kSse2;
}

SimdPath WidestPath() {
    static const SimdPath widest = AskCpu();
    return widest;
}

std::atomic<SimdPath>& Chosen() {
    static std::atomic<SimdPath> chosen{WidestPath()};
    return chosen;
}

}  // namespace

const char* SimdPathName(SimdPath path) {
    switch (path) {
        case SimdPath::kSse2:
            return "SSE2";
        case SimdPath::kSsse3:
            return "SSSE3";
        case SimdPath::kAvx2:
            return "AVX2";
    }
    return "?";
}

bool CpuRuns(SimdPath path) { return static_cast<int>(path) <= static_cast<int>(WidestPath()); }

SimdPath ActiveSimdPath() { return Chosen().load(std::memory_order_relaxed); }

bool UseSimdPath(SimdPath path) {
    if (!CpuRuns(path)) return false;
    Chosen().store(path, std::memory_order_relaxed);
    return true;
}

}  // namespace kestrane::image
