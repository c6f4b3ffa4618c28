/*
 * Builds card text records in memory for tests: chained calls store each field's 16-bit characters
 * low byte first at the offset its layout gives, and the result is read as a pointer or a string.
 */
#pragma once

#include <array>
#include <string>

#include "core/card_record.h"

namespace vossik {

// A card text record with each field padded with spaces, as cards hold them.
class CardTextRecord {
public:
    CardTextRecord& Set(Field field, const std::u16string& text) {
        const FieldLayout& layout = kFieldLayout[field];
        // The loop runs over the field, not the text, so longer text is cut to the field's width.
        for (size_t i = 0; i < layout.characters; ++i) {
            const char16_t c = i < text.size() ? text[i] : u' ';
            bytes_[layout.offset + 2 * i] = static_cast<unsigned char>(c & 0xFF);
            bytes_[layout.offset + 2 * i + 1] = static_cast<unsigned char>(c >> 8);
        }
        return *this;
    }
    const unsigned char* data() const { return bytes_.data(); }
    std::string raw() const {
        return std::string(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    }

private:
    // Zero-filled, so a field that was never set holds zero bytes, not spaces.
    std::array<unsigned char, kTextRecordBytes> bytes_{};
};

inline CardTextRecord TypicalCard() {
    CardTextRecord card;
    card.Set(kName, u"陈龙飞")
        .Set(kSex, u"1")
        .Set(kNation, u"01")
        .Set(kBirth, u"19800101")
        .Set(kAddress, u"北京市东城区景山前街4号")
        .Set(kIdNumber, u"11010119800101001X")
        .Set(kAuthority, u"北京市公安局东城分局")
        .Set(kStart, u"20150101")
        .Set(kEnd, u"20350101");
    return card;
}

}  // namespace vossik
