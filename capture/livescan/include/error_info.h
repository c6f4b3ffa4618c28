// The texts of the result codes.
#pragma once

#include <span>

namespace kestrane {

struct ErrorInfo {
    int code;
    const char16_t* text;
};

// Every code with a text of its own; any other code has kDefaultErrorText.
extern const std::span<const ErrorInfo> ErrorInfoTable;
extern const char16_t* const kDefaultErrorText;

const char16_t* ErrorTextOf(int code);

// Writes the text of code into text as UTF-16 with a terminating zero, at
// most units code units in all. LIVESCAN_OK; LIVESCAN_ERR_PARAM for a null
// or empty buffer.
int GetErrorInfo(int code, char16_t* text, int units);

}  // namespace kestrane
