#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vossik {

// A GBK text in Big5 with traditional characters; the text " " stays as it is.
std::string ConvertToBig5(std::string_view gbk);

// ConvertToBig5 in place over a caller's buffer: the text is what stands before the first zero
// byte within `width` bytes; the result is cut at a character boundary within `width` and the
// rest of the width is zero-filled. Nothing beyond `width` bytes is read or written.
void ConvertToBig5InPlace(char* buffer, size_t width);

}  // namespace vossik
