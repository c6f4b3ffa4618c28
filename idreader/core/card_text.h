#pragma once

#include <string>
#include <string_view>

#include "card_record.h"

namespace vossik {

// The nine fields of a text record, as UCS-2 up to the first zero character of each.
void CopyFields(const unsigned char* textRecord, CardFields& fields);

// The "wz.txt" text form: eight GBK lines ending in CR LF. `complete` is false when a date was
// too short to take its separators; `bytes` then holds the lines before it.
struct CardText {
    std::string bytes;
    bool complete = false;
};

// Converts every field to GBK in the order the text form is produced, rewrites the stored dates
// with their separators as the lines are made, and returns the text form. A date too short for
// its separators stops the conversion there, as it stops the file.
CardText ConvertFields(CardFields& fields);

// The decimal value of a text as atoi reads it: blanks, a sign, the digits; 0 without digits.
int DecimalValue(std::string_view text);

}  // namespace vossik
