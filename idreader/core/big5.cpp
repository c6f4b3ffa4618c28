#include "big5.h"

#include <algorithm>
#include <cstring>

#include "code_page.h"

namespace vossik {
std::string ConvertToBig5(std::string_view gbk) {
    if (gbk == " ") return std::string(gbk);
    const std::string traditional = codepage::SimplifiedToTraditional(gbk);
    return codepage::Utf16ToBig5(codepage::GbkToUtf16(traditional));
}

void ConvertToBig5InPlace(char* buffer, size_t width) {
    const std::string_view text(buffer,
                                static_cast<size_t>(std::find(buffer, buffer + width, '\0') - buffer));
    const std::string big5 = ConvertToBig5(text);
    const size_t kept = codepage::WholeCharactersWithin(big5, width);
    std::memcpy(buffer, big5.data(), kept);
    std::memset(buffer + kept, 0, width - kept);
}

}  // namespace vossik
