// The catch-all of every export: no exception crosses the library's border.
#pragma once

#include <new>

#include "Kestrane.h"

namespace kestrane {

template <typename Call>
int Guarded(Call call) noexcept {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return LIVESCAN_ERR_MEMORY;
    } catch (...) {
        return LIVESCAN_ERR_DEVICE_IO;
    }
}

}  // namespace kestrane
