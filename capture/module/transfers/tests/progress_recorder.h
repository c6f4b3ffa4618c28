// A progress window that records the messages it is sent.
#pragma once

#include <cstdint>
#include <vector>

#include "module_downloads.h"

namespace kestrane::test {

class ProgressRecorder final : public ProgressWindow {
public:
    void Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message != kProgressMessage || lParam != 0) ++foreign;
        percents.push_back(static_cast<int>(wParam));
    }

    std::vector<int> percents;
    int foreign = 0;
};

}  // namespace kestrane::test
