#pragma once

#include <gtest/gtest.h>

#include "simd_path.h"

namespace kestrane::image::testing {

// A test that runs once on each instruction-set path of the pipeline, forced
// whatever the widest one this CPU runs; a path the CPU lacks is skipped.
class OnEachSimdPath : public ::testing::TestWithParam<SimdPath> {
protected:
    void SetUp() override {
        if (!UseSimdPath(GetParam())) GTEST_SKIP() << "this CPU does not run " << SimdPathName(GetParam());
    }
    void TearDown() override { EXPECT_TRUE(UseSimdPath(before_)); }

private:
    SimdPath before_ = ActiveSimdPath();
};

inline std::string SimdPathTestName(const ::testing::TestParamInfo<SimdPath>& info) {
    return SimdPathName(info.param);
}

}  // namespace kestrane::image::testing

#define INSTANTIATE_ON_EACH_SIMD_PATH(suite)                                              \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::ValuesIn(::kestrane::image::kSimdPaths), \
                             ::kestrane::image::testing::SimdPathTestName)
