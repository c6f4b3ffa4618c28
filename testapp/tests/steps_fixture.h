#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes.h"
#include "scanner_steps.h"

namespace pendrala::testing {

class StepsTest : public ::testing::Test {
protected:
    // Initialise, channel count and image size, as a user does before the first capture.
    void Prepare() {
        steps.Init();
        steps.ChannelCount();
        steps.ImageSize();
        trace.clear();
    }

    Trace trace;
    FakeClock clock;
    FakeLibraries libs{trace, clock};
    BoundFunctions functions = libs.Functions();
    FakeView view{trace};
    ScannerSteps steps{functions, view, clock};
};

}  // namespace pendrala::testing
