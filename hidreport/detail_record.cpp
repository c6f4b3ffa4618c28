#include "detail_record.h"

#include <algorithm>
#include <vector>

namespace quelmar {

std::optional<std::string> DevicePathFromDetailRecord(std::span<const std::uint8_t> record) {
    if (record.size() <= kDetailPathOffset) return std::nullopt;
    auto path = record.subspan(kDetailPathOffset);
    auto end = std::find(path.begin(), path.end(), std::uint8_t{0});
    if (end == path.begin()) return std::nullopt;
    return std::string(path.begin(), end);
}

std::optional<std::string> ReadDevicePath(std::uint32_t requiredSize,
                                          const std::function<bool(std::span<std::uint8_t> record)>& fetch) {
    if (requiredSize <= kDetailPathOffset) return std::nullopt;
    std::vector<std::uint8_t> record(requiredSize);
    if (!fetch(record)) return std::nullopt;
    return DevicePathFromDetailRecord(record);
}

}  // namespace quelmar
