#pragma once

#include "../core/connection.h"

namespace vossik {

// The process-wide reader state behind the exports, bound while the library is loaded.
ReaderContext& Reader();

}  // namespace vossik
