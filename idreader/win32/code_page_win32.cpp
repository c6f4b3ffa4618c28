// Windows code pages through the system's own conversion functions.
#include <windows.h>

#include "../core/code_page.h"

namespace vossik::codepage {
namespace {

constexpr UINT kGbk = 936;
constexpr UINT kBig5 = 950;
constexpr LCID kChinesePrc = 0x0804;

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::string FromUtf16(UINT codePage, std::u16string_view text, const char* defaultChar) {
    if (text.empty()) return {};
    const auto* src = reinterpret_cast<const wchar_t*>(text.data());
    const int units = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, 0, src, units, nullptr, 0, defaultChar, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    const int written = WideCharToMultiByte(codePage, 0, src, units, out.data(), size, defaultChar, nullptr);
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

}  // namespace

std::string Ucs2ToGbk(std::u16string_view text) { return FromUtf16(kGbk, text, nullptr); }

std::u16string GbkToUtf16(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int bytes = static_cast<int>(gbk.size());
    const int size = MultiByteToWideChar(kGbk, 0, gbk.data(), bytes, nullptr, 0);
    if (size <= 0) return {};
    std::u16string out(static_cast<size_t>(size), u'\0');
    const int written =
        MultiByteToWideChar(kGbk, 0, gbk.data(), bytes, reinterpret_cast<wchar_t*>(out.data()), size);
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

std::string Utf16ToBig5(std::u16string_view text) { return FromUtf16(kBig5, text, "? "); }

// The mapping runs on UTF-16 between two explicit GBK conversions, so that the system's ANSI code
// page plays no part; a mapping the system does not offer leaves the text as it is.
std::string SimplifiedToTraditional(std::string_view gbk) {
    const std::u16string text = GbkToUtf16(gbk);
    if (text.empty()) return std::string(gbk);
    const auto* src = reinterpret_cast<const wchar_t*>(text.data());
    const int units = static_cast<int>(text.size());
    const int size = LCMapStringW(kChinesePrc, LCMAP_TRADITIONAL_CHINESE, src, units, nullptr, 0);
    if (size <= 0) return std::string(gbk);
    std::u16string mapped(static_cast<size_t>(size), u'\0');
    const int written = LCMapStringW(kChinesePrc, LCMAP_TRADITIONAL_CHINESE, src, units,
                                     reinterpret_cast<wchar_t*>(mapped.data()), size);
    if (written <= 0) return std::string(gbk);
    mapped.resize(static_cast<size_t>(written));
    return Ucs2ToGbk(mapped);
}

}  // namespace vossik::codepage
