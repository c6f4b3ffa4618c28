#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "detail_record.h"

namespace quelmar {
namespace {

std::vector<std::uint8_t> Record(const std::string& tail) {
    std::vector<std::uint8_t> record = {0x05, 0x00, 0x00, 0x00};
    record.insert(record.end(), tail.begin(), tail.end());
    return record;
}

TEST(DetailRecord, PathIsBoundedByTheRecord) {
    const std::string longPath = "\\\\?\\hid#" + std::string(400, 'x');
    struct Case {
        const char* name;
        std::vector<std::uint8_t> record;
        std::optional<std::string> path;
    };
    const std::vector<Case> cases = {
        {"empty record", {}, std::nullopt},
        {"size field only", {0x05, 0x00, 0x00, 0x00}, std::nullopt},
        {"shorter than its size field", {0x05, 0x00}, std::nullopt},
        {"empty path", Record(std::string(1, '\0')), std::nullopt},
        {"terminated path", Record(std::string("\\\\?\\hid#a\0junk", 14)), "\\\\?\\hid#a"},
        {"path without terminator", Record("\\\\?\\hid#b"), "\\\\?\\hid#b"},
        {"path longer than 259 characters", Record(longPath + std::string(1, '\0')), longPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DevicePathFromDetailRecord(c.record), c.path);
    }
}

}  // namespace
}  // namespace quelmar
