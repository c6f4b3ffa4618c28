#pragma once

#include <string>

namespace vossik {

// GBK name of a card's nation code; empty for a code without a name.
std::string NationName(int code);

// GBK name of a card's sex code: 男 for 1, 女 for any other value.
std::string SexName(int code);

}  // namespace vossik
