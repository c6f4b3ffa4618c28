#include "detail_record.h"

#include <algorithm>

namespace quelmar {

std::optional<std::string> DevicePathFromDetailRecord(std::span<const std::uint8_t> record) {
    if (record.size() <= kDetailPathOffset) return std::nullopt;
    auto path = record.subspan(kDetailPathOffset);
    auto end = std::find(path.begin(), path.end(), std::uint8_t{0});
    if (end == path.begin()) return std::nullopt;
    return std::string(path.begin(), end);
}

}  // namespace quelmar
