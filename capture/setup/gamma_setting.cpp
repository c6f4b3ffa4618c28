#include "gamma_setting.h"

#include "Kestrane.h"
#include "error_info.h"

namespace kestrane::setup {

GammaAnswer AnswerGamma(const CaptureLibrary& library, int gamma) {
    if (gamma < kGammaLowest || gamma > kGammaHighest) return {kGammaOutOfRangeText, false};
    const int check = library.CheckGammaValue(0, gamma);
    if (check == LIVESCAN_OK) return {kGammaSetText, true};
    char16_t text[LIVESCAN_ERROR_TEXT_UNITS] = {};
    GetErrorInfo(check, text, LIVESCAN_ERROR_TEXT_UNITS);
    return {u"\n" + std::u16string(text), true};
}

}  // namespace kestrane::setup
