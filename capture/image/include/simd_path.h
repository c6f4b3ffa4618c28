#pragma once

namespace kestrane::image {

// The instruction sets the pipeline has code for. SSE2 is what every CPU the
// library runs on has; the wider paths are taken only where cpuid (and, for
// AVX2, the operating system's saved register state) says they work.
enum class SimdPath { kSse2, kSsse3, kAvx2 };

inline constexpr SimdPath kSimdPaths[] = {SimdPath::kSse2, SimdPath::kSsse3, SimdPath::kAvx2};

const char* SimdPathName(SimdPath path);

// True when this CPU runs the path.
[[nodiscard]] bool CpuRuns(SimdPath path);

// The path the pipeline takes: the widest this CPU runs, chosen once.
SimdPath ActiveSimdPath();

// Makes the pipeline take path from now on, for tests and the benchmark that
// must reach each path on one machine. Refuses (false, nothing changed) a path
// this CPU does not run.
[[nodiscard]] bool UseSimdPath(SimdPath path);

}  // namespace kestrane::image
