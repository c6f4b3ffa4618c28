// What the bench's scanner shows: a finger with a loop of ridges on the
// sensor, and a description. Integer arithmetic only, so that every build of
// the bench (native, and the test variant of Kestrane.dll) sees the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrane::sim {

// 92160 bytes: sensor rows of 257 bytes, top row first.
std::vector<std::uint8_t> BenchSensorImage();
// A sensor with nothing on it: every byte light.
std::vector<std::uint8_t> EmptySensorImage();
// 1024 bytes: four description pages.
std::vector<std::uint8_t> BenchDescription();

}  // namespace kestrane::sim
