#include "card_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

#include "code_page.h"
#include "nation_names.h"

namespace vossik {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kMale[] = "\xC4\xD0";    // 男
constexpr char kFemale[] = "\xC5\xAE";  // 女

// A field's GBK copy keeps whole characters only, as many as fit into its limit.
void Convert(CardFields& fields, Field field) {
    std::string gbk = codepage::Ucs2ToGbk(fields.ucs2[field]);
    gbk.resize(codepage::WholeCharactersWithin(gbk, kFieldLayout[field].gbkLimit));
    fields.gbk[field] = std::move(gbk);
}

std::string StripSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// A date needs six characters to take its separators after the fourth and the sixth.
constexpr size_t kShortestDate = 6;

bool CanSeparate(const std::string& stripped) { return stripped.size() >= kShortestDate; }

// YYYYMMDD as YYYY<sep>MM<sep>DD.
std::string Separated(std::string stripped, char separator) {
    stripped.insert(4, 1, separator);
    stripped.insert(7, 1, separator);
    return stripped;
}

// The stored date rewritten in its ten-byte buffer: bytes 4 to 7 move to 5, 6, 8 and 9 and the
// separator takes 4 and 7; the text ends at the first zero byte.
std::string RewrittenDate(const std::string& stored, char separator) {
    std::array<char, 11> date{};
    std::copy_n(stored.begin(), std::min<size_t>(stored.size(), 8), date.begin());
    const std::array<char, 4> moved = {date[4], date[5], date[6], date[7]};
    date[4] = separator;
    date[5] = moved[0];
    date[6] = moved[1];
    date[7] = separator;
    date[8] = moved[2];
    date[9] = moved[3];
    return std::string(date.data());
}

bool HasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) & 0x80; });
}

void AddLine(CardText& text, const std::string& line) {
    text.bytes += line;
    text.bytes += kLineEnd;
}

}  // namespace

void CopyFields(const unsigned char* textRecord, CardFields& fields) {
    for (size_t f = 0; f < kFieldCount; ++f) {
        const FieldLayout& layout = kFieldLayout[f];
        std::u16string& copy = fields.ucs2[f];
        copy.clear();
        for (size_t i = 0; i < layout.characters; ++i) {
            const unsigned char* unit = textRecord + layout.offset + 2 * i;
            const char16_t c = static_cast<char16_t>(unit[0] | unit[1] << 8);
            if (c == 0) break;
            copy.push_back(c);
        }
    }
}

CardText ConvertFields(CardFields& fields) {
    CardText text;
    Convert(fields, kName);
    AddLine(text, StripSpaces(fields.gbk[kName]));
    Convert(fields, kSex);
    AddLine(text, fields.ucs2[kSex] == u"1" ? kMale : kFemale);
    Convert(fields, kNation);
    AddLine(text, NationName(DecimalValue(fields.gbk[kNation])));
    for (Field f : {kBirth, kAddress, kIdNumber, kAuthority, kStart, kEnd}) Convert(fields, f);

    const std::string birth = StripSpaces(fields.gbk[kBirth]);
    if (!CanSeparate(birth)) return text;
    AddLine(text, Separated(birth, '-'));
    fields.gbk[kBirth] = RewrittenDate(fields.gbk[kBirth], '-');
    for (Field f : {kAddress, kIdNumber, kAuthority}) AddLine(text, StripSpaces(fields.gbk[f]));

    const std::string start = StripSpaces(fields.gbk[kStart]);
    const std::string end = StripSpaces(fields.gbk[kEnd]);
    const bool endIsText = HasNonAscii(fields.gbk[kEnd]);
    if (!CanSeparate(start) || (!endIsText && !CanSeparate(end))) return text;
    AddLine(text, Separated(start, '.') + "-" + (endIsText ? end : Separated(end, '.')));
    fields.gbk[kStart] = RewrittenDate(fields.gbk[kStart], '.');
    if (!endIsText) fields.gbk[kEnd] = RewrittenDate(fields.gbk[kEnd], '.');
    text.complete = true;
    return text;
}

int DecimalValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace vossik
