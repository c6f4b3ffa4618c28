#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Quelmar.h"

namespace quelmar {

// Every report lives in a buffer of this size; the device is sent its first OutputReportByteLength bytes.
inline constexpr std::size_t kReportBufferSize = 68;
using ReportBuffer = std::array<std::uint8_t, kReportBufferSize>;

inline constexpr int kFirstType = QUELMAR_FIRST_TYPE;
inline constexpr int kLastSingleReportType = 17;
inline constexpr int kSequenceType = QUELMAR_LAST_TYPE;

// The single report of types 1 to 17.
const ReportBuffer& SingleReport(int type);

// The three reports that type 18 sends in turn.
enum class SequenceReport { A, B, C };
const ReportBuffer& SequenceReportBuffer(SequenceReport which);

}  // namespace quelmar
