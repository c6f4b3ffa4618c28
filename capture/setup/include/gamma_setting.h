// What the settings dialog answers when the user confirms a GAMMA value:
// the value is checked, confirmed with a message and kept nowhere.
#pragma once

#include <string>

#include "capture_library.h"

namespace kestrane::setup {

inline constexpr int kGammaLowest = 0;
inline constexpr int kGammaHighest = 15;

inline constexpr char16_t kGammaOutOfRangeText[] = u"参数错误！";
inline constexpr char16_t kGammaSetText[] = u"设置GAMMA值成功！";

struct GammaAnswer {
    std::u16string message;
    bool closesDialog;
};

// Outside 0..15 the dialog stays open; else the library's check decides the
// message (a refusal shows a line break and the result's text) and the
// dialog closes.
GammaAnswer AnswerGamma(const CaptureLibrary& library, int gamma);

}  // namespace kestrane::setup
