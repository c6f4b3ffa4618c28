// A scripted stand-in of the outside feature-matching library: each FP_ function logs the arguments it got
// (images and features by fingerprint, so a test can tell which buffer came) and answers as the test's
// script says, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Ordavel.h"
#include "call_log.h"

namespace {

// What the test program hands over for a raw image: the capture library's 256 x 360 window.
constexpr size_t kRawSize = 256 * 360;

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

int Answer(const char* name, int otherwise) {
    const auto answer = standin::ProcessScript().Answer(name);
    return answer ? static_cast<int>(*answer) : otherwise;
}

}  // namespace

extern "C" {

int ORDAVEL_CALL FP_Begin() {
    standin::LogCall("FP_Begin");
    return Answer("FP_Begin", 1);
}

int ORDAVEL_CALL FP_FeatureExtract(unsigned char scannerType, int finger, unsigned char* raw,
                                   unsigned char* feature) {
    const bool zero =
        std::all_of(feature, feature + ORDAVEL_FEATURE_SIZE, [](unsigned char b) { return b == 0; });
    const unsigned image = standin::Fingerprint(raw, kRawSize);
    standin::LogCall("FP_FeatureExtract type=" + std::to_string(scannerType) + " finger=" +
                     std::to_string(finger) + " raw=" + Hex(image) + " feature=" + (zero ? "zero" : "dirty"));
    for (int i = 0; i < 4; ++i) {
        feature[i] = static_cast<unsigned char>(image >> (8 * i));
    }
    return Answer("FP_FeatureExtract", 1);
}

int ORDAVEL_CALL FP_FeatureMatch(unsigned char* feature1, unsigned char* feature2, float* similarity) {
    standin::LogCall("FP_FeatureMatch f1=" + Hex(standin::Fingerprint(feature1, ORDAVEL_FEATURE_SIZE)) +
                     " f2=" + Hex(standin::Fingerprint(feature2, ORDAVEL_FEATURE_SIZE)));
    if (const auto scripted = standin::ProcessScript().Answer("similarity")) {
        *similarity = static_cast<float>(*scripted);
    }
    return Answer("FP_FeatureMatch", 1);
}

int ORDAVEL_CALL FP_GetQualityScore(unsigned char* raw, unsigned char* score) {
    standin::LogCall("FP_GetQualityScore raw=" + Hex(standin::Fingerprint(raw, kRawSize)));
    *score = static_cast<unsigned char>(Answer("quality", 80));
    return Answer("FP_GetQualityScore", 1);
}

int ORDAVEL_CALL FP_End() {
    standin::LogCall("FP_End");
    return Answer("FP_End", 1);
}

}  // extern "C"
