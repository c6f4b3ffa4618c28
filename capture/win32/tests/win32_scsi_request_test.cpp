// The bytes of the pass-through buffer, as the port driver reads them.
#include "../win32_scsi_request.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace kestrane::win32 {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

TEST(ScsiRequestBuffer, HoldsTheRequestAtItsOffsets) {
    struct Case {
        std::uint8_t opcode;
        DataDirection direction;
        std::uint32_t length;
        std::uint8_t dataIn;
    };
    std::array<std::uint8_t, 4> data{};
    for (const Case c : {Case{0x87, DataDirection::In, 2, 1}, Case{0x86, DataDirection::Out, 13, 0},
                         Case{0x85, DataDirection::In, 46080, 1}}) {
        PassThroughRequest request;
        request.cdb[0] = c.opcode;
        request.direction = c.direction;
        request.data = data.data();
        request.transferLength = c.length;
        ScsiRequest buffer;
        std::memset(&buffer, 0xCC, sizeof buffer);
        FillScsiRequest(buffer, request);

        std::array<std::uint8_t, 80> bytes;
        static_assert(sizeof buffer == bytes.size());
        std::memcpy(bytes.data(), &buffer, bytes.size());
        std::array<std::uint8_t, 80> expected{};
        expected[0] = 44;        // Length
        expected[4] = 1;         // TargetId
        expected[6] = 10;        // CdbLength
        expected[8] = c.dataIn;  // DataIn
        std::memcpy(&expected[12], &c.length, 4);
        expected[16] = 2;  // TimeOutValue, seconds
        const auto address = reinterpret_cast<std::uintptr_t>(data.data());
        std::memcpy(&expected[20], &address, 4);
        expected[24] = 48;        // SenseInfoOffset
        expected[28] = c.opcode;  // Cdb
        EXPECT_EQ(bytes, expected) << int{c.opcode};
        EXPECT_EQ(Le32(&bytes[12]), c.length);
    }
}

}  // namespace
}  // namespace kestrane::win32
