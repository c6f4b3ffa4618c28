#include "field_accessors.h"

#include <algorithm>
#include <cstring>

#include "big5.h"
#include "card_text.h"
#include "nation_names.h"

namespace vossik {
namespace {

// The longest nation name, "外国血统中国籍人士", is 18 GBK bytes.
constexpr size_t kNationNameLimit = 18;
constexpr int kBig5NationWidth = 4;

bool GbkGate(const ReaderContext& context) {
    return context.state.contentRead || context.state.fingerprintPresent;
}

bool Big5Gate(const ReaderContext& context) { return context.state.contentRead; }

const std::string& Stored(const ReaderContext& context, Field field) { return context.card.gbk[field]; }

void CopyBytes(const std::string& text, char* out) { std::memcpy(out, text.data(), text.size()); }

void Zeros(const std::string& text, char* out) { std::memset(out, 0, text.size()); }

int Answer(bool open, int width, int* len) {
    *len = open ? width : 0;
    return open ? 1 : 0;
}

std::string StoredSexName(const ReaderContext& context) {
    return SexName(DecimalValue(Stored(context, kSex)));
}

std::string StoredNationName(const ReaderContext& context) {
    return NationName(DecimalValue(Stored(context, kNation)));
}

}  // namespace

int GetFieldGbk(const ReaderContext& context, Field field, char* out, int* len) {
    CopyBytes(Stored(context, field), out);
    return Answer(GbkGate(context), static_cast<int>(FieldWidth(field)), len);
}

int GetSexGbk(const ReaderContext& context, char* out, int* len) {
    const bool open = GbkGate(context);
    if (open) {
        CopyBytes(StoredSexName(context), out);
    } else {
        Zeros(Stored(context, kSex), out);
    }
    return Answer(open, static_cast<int>(FieldWidth(kSex)), len);
}

int GetNationGbk(const ReaderContext& context, char* out, int* len) {
    if (!GbkGate(context)) {
        Zeros(Stored(context, kNation), out);
        return Answer(false, 0, len);
    }
    const std::string name = StoredNationName(context);
    std::memcpy(out, name.c_str(), name.size() + 1);
    return Answer(true, static_cast<int>(name.size()), len);
}

int GetFieldBig5(const ReaderContext& context, Field field, char* out, int* len) {
    CopyBytes(Stored(context, field), out);
    ConvertToBig5InPlace(out, FieldWidth(field));
    return Answer(Big5Gate(context), static_cast<int>(FieldWidth(field)), len);
}

int GetSexBig5(const ReaderContext& context, char* out, int* len) {
    const bool open = Big5Gate(context);
    CopyBytes(open ? StoredSexName(context) : Stored(context, kSex), out);
    ConvertToBig5InPlace(out, FieldWidth(kSex));
    return Answer(open, static_cast<int>(FieldWidth(kSex)), len);
}

int GetNationBig5(const ReaderContext& context, char* out, int* len) {
    const bool open = Big5Gate(context);
    if (open) {
        CopyBytes(StoredNationName(context), out);
    } else {
        Zeros(Stored(context, kNation), out);
    }
    ConvertToBig5InPlace(out, kNationNameLimit);
    return Answer(open, kBig5NationWidth, len);
}

int CopySamIdBig5(const ReaderContext& context, char* out) {
    const int result = CopySamId(context, out);
    ConvertToBig5InPlace(out, kSamIdCharacters);
    return result;
}

}  // namespace vossik
