#include "report_table.h"

#include <cassert>

namespace quelmar {
namespace {

struct ReportHead {
    std::uint8_t bytes[6];
};

// Bytes 0 to 5 of each report; byte 0 is the report id. Types 1 to 17 carry the type plus one in byte 4.
// In the three reports of type 18, byte 5 is the exclusive or of bytes 2, 3 and 4.
constexpr ReportHead kSingleReportHeads[] = {
    {{0x00, 0x00, 0x03, 0x40, 0x02, 0x00}},  // 1
    {{0x00, 0x00, 0x03, 0x40, 0x03, 0x00}},  // 2
    {{0x00, 0x00, 0x03, 0x40, 0x04, 0x00}},  // 3
    {{0x00, 0x00, 0x03, 0x40, 0x05, 0x00}},  // 4
    {{0x00, 0x00, 0x03, 0x40, 0x06, 0x00}},  // 5
    {{0x00, 0x00, 0x03, 0x40, 0x07, 0x00}},  // 6
    {{0x00, 0x00, 0x03, 0x40, 0x08, 0x00}},  // 7
    {{0x00, 0x00, 0x03, 0x40, 0x09, 0x00}},  // 8
    {{0x00, 0x00, 0x03, 0x40, 0x0A, 0x00}},  // 9
    {{0x00, 0x00, 0x03, 0x40, 0x0B, 0x00}},  // 10
    {{0x00, 0x00, 0x03, 0x40, 0x0C, 0x00}},  // 11
    {{0x00, 0x00, 0x03, 0x40, 0x0D, 0x00}},  // 12
    {{0x00, 0x00, 0x03, 0x40, 0x0E, 0x00}},  // 13
    {{0x00, 0x00, 0x03, 0x40, 0x0F, 0x00}},  // 14
    {{0x00, 0x00, 0x03, 0x40, 0x10, 0x00}},  // 15
    {{0x00, 0x00, 0x03, 0x40, 0x11, 0x00}},  // 16
    {{0x00, 0x00, 0x03, 0x40, 0x12, 0x00}},  // 17
};

constexpr ReportHead kSequenceReportHeads[] = {
    {{0x00, 0x00, 0x03, 0x20, 0x01, 0x22}},  // A
    {{0x00, 0x00, 0x03, 0x20, 0x02, 0x21}},  // B
    {{0x00, 0x00, 0x03, 0x30, 0x01, 0x32}},  // C
};

constexpr ReportBuffer Expand(const ReportHead& head) {
    ReportBuffer buffer{};
    for (std::size_t i = 0; i < sizeof head.bytes; ++i) buffer[i] = head.bytes[i];
    return buffer;
}

template <std::size_t N>
constexpr std::array<ReportBuffer, N> ExpandAll(const ReportHead (&heads)[N]) {
    std::array<ReportBuffer, N> buffers{};
    for (std::size_t i = 0; i < N; ++i) buffers[i] = Expand(heads[i]);
    return buffers;
}

constexpr auto kSingleReports = ExpandAll(kSingleReportHeads);
constexpr auto kSequenceReports = ExpandAll(kSequenceReportHeads);

static_assert(kSingleReports.size() == kLastSingleReportType - kFirstType + 1);

}  // namespace

const ReportBuffer& SingleReport(int type) {
    assert(type >= kFirstType && type <= kLastSingleReportType);
    return kSingleReports[static_cast<std::size_t>(type - kFirstType)];
}

const ReportBuffer& SequenceReportBuffer(SequenceReport which) {
    return kSequenceReports[static_cast<std::size_t>(which)];
}

}  // namespace quelmar
