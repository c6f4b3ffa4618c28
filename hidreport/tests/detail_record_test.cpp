#include <gtest/gtest.h>

#include <algorithm>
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

// The system's answers as ReadDevicePath sees them: the size it names and the record it fills.
TEST(DetailRecord, PathOfAnInterfaceFromTheSystemsTwoSteps) {
    struct Case {
        const char* name;
        std::uint32_t requiredSize;
        std::optional<std::vector<std::uint8_t>> filled;  // none: the fetch fails
        bool fetched;
        std::optional<std::string> path;
    };
    const std::string longPath(600, 'p');
    const std::vector<Case> cases = {
        {"no size", 0, Record("a"), false, std::nullopt},
        {"size of the size field alone", 4, Record("a"), false, std::nullopt},
        {"one byte of path", 5, Record("a"), true, "a"},
        {"one byte, the terminator", 5, Record(std::string(1, '\0')), true, std::nullopt},
        {"fetch fails", 64, std::nullopt, true, std::nullopt},
        {"system fills less than it asked for", 64, Record("\\\\?\\hid#c"), true, "\\\\?\\hid#c"},
        {"record cut to the size asked for", 8, Record("\\\\?\\hid#d"), true, "\\\\?\\"},
        {"long path without terminator", 604, Record(longPath), true, longPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool fetched = false;
        const auto path = ReadDevicePath(c.requiredSize, [&](std::span<std::uint8_t> record) {
            fetched = true;
            EXPECT_EQ(record.size(), c.requiredSize);
            if (!c.filled) return false;
            std::copy_n(c.filled->begin(), std::min(record.size(), c.filled->size()), record.begin());
            return true;
        });
        EXPECT_EQ(fetched, c.fetched);
        EXPECT_EQ(path, c.path);
    }
}

}  // namespace
}  // namespace quelmar
