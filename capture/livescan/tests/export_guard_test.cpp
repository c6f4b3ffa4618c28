#include "../export_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrane {
namespace {

TEST(ExportGuard, TurnsEveryExceptionIntoAFailureCode) {
    EXPECT_EQ(Guarded([] { return 42; }), 42);
    EXPECT_EQ(Guarded([]() -> int { throw std::bad_alloc(); }), LIVESCAN_ERR_MEMORY);
    EXPECT_EQ(Guarded([]() -> int { throw std::runtime_error("device"); }), LIVESCAN_ERR_DEVICE_IO);
    EXPECT_EQ(Guarded([]() -> int { throw 7; }), LIVESCAN_ERR_DEVICE_IO);
}

}  // namespace
}  // namespace kestrane
