// Native code pages: glibc iconv gives the same GBK and Big5 bytes as the Windows code pages 936
// and 950; ICU's Hans-Hant transform stands in for the Windows simplified-to-traditional mapping.
#include <iconv.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include "code_page.h"

namespace vossik::codepage {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of [in, in + inBytes); an input unit that has no form in the target (or that
    // is malformed) is skipped and `replacement` written instead.
    std::string Run(const char* in, size_t inBytes, size_t unitBytes, std::string_view replacement) {
        std::string out;
        char buffer[256];
        char* src = const_cast<char*>(in);
        size_t left = inBytes;
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: an input unit without a form in the target.
            out.append(replacement);
            const size_t skip = std::min(unitBytes, left);
            src += skip;
            left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::string FromUtf16(std::u16string_view text, const char* target, std::string_view replacement) {
    return Converter(target, "UTF-16LE")
        .Run(reinterpret_cast<const char*>(text.data()), text.size() * 2, 2, replacement);
}

std::u16string ToUtf16(const std::string& bytes) {
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return out;
}

}  // namespace

std::string Ucs2ToGbk(std::u16string_view text) { return FromUtf16(text, "GBK", "?"); }

std::u16string GbkToUtf16(std::string_view gbk) {
    static constexpr char kQuestionMark[] = {'?', '\0'};
    return ToUtf16(
        Converter("UTF-16LE", "GBK").Run(gbk.data(), gbk.size(), 1, std::string_view(kQuestionMark, 2)));
}

std::string Utf16ToBig5(std::u16string_view text) { return FromUtf16(text, "BIG5", "? "); }

std::string SimplifiedToTraditional(std::string_view gbk) {
    static const std::unique_ptr<icu::Transliterator> hansHant = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!hansHant) return std::string(gbk);
    const std::u16string wide = GbkToUtf16(gbk);
    icu::UnicodeString text(wide.data(), static_cast<int32_t>(wide.size()));
    hansHant->transliterate(text);
    return Ucs2ToGbk(std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length())));
}

}  // namespace vossik::codepage
