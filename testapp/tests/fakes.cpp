/*
 * Builds the set of functions that stands for both libraries, each logging its call and then
 * answering from the fields of FakeLibraries. The answers are read at the time of the call, so a
 * test can change them after binding. Image data is made from a running fill byte that passes from
 * the BMP to the raw image and from there into the feature, which lets a test follow one capture
 * through to the match.
 */
#include "fakes.h"

#include <algorithm>
#include <numeric>

namespace pendrala::testing {

// The lambdas hold this, so the FakeLibraries object must outlive the returned functions and stay
// where it is.
BoundFunctions FakeLibraries::Functions() {
    BoundFunctions f;
    f.init = [this] {
        Log(L"LIVESCAN_Init", costs.init);
        return initResult;
    };
    f.close = [this] {
        Log(L"LIVESCAN_Close", costs.close);
        return closeResult;
    };
    f.getCount = [this] {
        Log(L"LIVESCAN_GetChannelCount", costs.getCount);
        return countResult;
    };
    f.getMaxWH = [this](int channel, int* w, int* h) {
        Log(L"LIVESCAN_GetMaxImageSize(" + std::to_wstring(channel) + L")", costs.maxWH);
        if (maxWHResult == 1) {
            *w = width;
            *h = height;
        }
        return maxWHResult;
    };
    f.beginCapture = [this](int channel) {
        Log(L"LIVESCAN_BeginCapture(" + std::to_wstring(channel) + L")", costs.begin);
        return beginResult;
    };
    f.getBmpData = [this](int channel, unsigned char* bmp) {
        Log(L"LIVESCAN_GetFPBmpData(" + std::to_wstring(channel) + L")", costs.bmp);
        const std::size_t size = static_cast<std::size_t>(width) * height + LIVESCAN_BMP_HEADER_SIZE;
        // Reads the full promised size even when the call is set to fail, so a buffer that is too
        // small shows on either path.
        bmpBufferWasZero = std::all_of(bmp, bmp + size, [](unsigned char b) { return b == 0; });
        if (bmpResult != 1) {
            return bmpResult;
        }
        std::fill_n(bmp, size, nextFill);
        bmp[0] = 'B';
        bmp[1] = 'M';
        lastBmpWritten.assign(bmp, bmp + size);
        // Raised before the raw read, so a first image of 0x10 goes with raw bytes of 0x11.
        ++nextFill;
        return 1;
    };
    f.getRawData = [this](int channel, unsigned char* raw) {
        Log(L"LIVESCAN_GetFPRawData(" + std::to_wstring(channel) + L")", costs.raw);
        if (rawResult != 1) {
            return rawResult;
        }
        // The window's bytes, and never fewer than a full buffer, as the library's empty-buffer mode writes.
        const std::size_t window = static_cast<std::size_t>(width) * height;
        std::fill_n(raw, std::max(window, std::size_t{LIVESCAN_RAW_BUFFER_SIZE}), nextFill);
        return 1;
    };
    f.endCapture = [this](int channel) {
        Log(L"LIVESCAN_EndCapture(" + std::to_wstring(channel) + L")", costs.end);
        return 1;
    };
    f.getErrorInfo = [this](int code, wchar_t* text) {
        m_trace->push_back(L"LIVESCAN_GetErrorInfo(" + std::to_wstring(code) + L")");
        // Neither copy adds a terminating zero, so the caller must pass a zeroed buffer. The call
        // goes straight into the trace and has no cost.
        if (!errorUnits.empty()) {
            std::copy(errorUnits.begin(), errorUnits.end(), text);
            return 1;
        }
        const std::wstring message = L"text of " + std::to_wstring(code);
        std::copy(message.begin(), message.end(), text);
        return 1;
    };
    f.getDesc = [this](char* desc) {
        Log(L"LIVESCAN_GetDesc", costs.getDesc);
        if (descResult != 1) {
            // A failing call can still leave part of a description behind, marked by 0x77 where a
            // good one has 0x42.
            std::fill_n(desc, descBytesBeforeFailure, 0x77);
            return descResult;
        }
        std::fill_n(desc, LIVESCAN_DESC_SIZE, 0x42);
        desc[0] = static_cast<char>(descFirstByte);
        return 1;
    };
    f.fpBegin = [this] {
        Log(L"FP_Begin", costs.fpBegin);
        return 1;
    };
    f.fpFeatureExtract = [this](unsigned char type, int finger, unsigned char* raw, unsigned char* feature) {
        Log(L"FP_FeatureExtract", costs.extract);
        scannerTypes.push_back(type);
        fingerCodes.push_back(finger);
        rawPointersExtracted.push_back(raw);
        featureWasZero.push_back(
            std::all_of(feature, feature + ORDAVEL_FEATURE_SIZE, [](unsigned char b) { return b == 0; }));
        // Odd calls answer as the first extraction and even ones as the second, so a compare that
        // stops after one call shifts the answers of the next.
        const int result = ++m_extractCalls % 2 == 1 ? extract1Result : extract2Result;
        feature[0] = raw[0];
        return result;
    };
    f.fpFeatureMatch = [this](unsigned char* feature1, unsigned char* feature2, float* score) {
        Log(L"FP_FeatureMatch", costs.match);
        matchedFeatureFirstBytes = {feature1[0], feature2[0]};
        // When nothing is written, the caller's own starting value becomes the result.
        if (writeSimilarity) {
            *score = similarity;
        }
        return matchResult;
    };
    f.fpGetQualityScore = [this](unsigned char* raw, unsigned char* score) {
        Log(L"FP_GetQualityScore", costs.quality);
        rawPointersScored.push_back(raw);
        // Reads the whole image, as a matcher does, so that a short buffer shows.
        rawScoredSum = std::accumulate(raw, raw + LIVESCAN_RAW_BUFFER_SIZE, 0u);
        *score = quality;
        return qualityResult;
    };
    f.fpEnd = [this] {
        Log(L"FP_End", costs.fpEnd);
        return 1;
    };
    return f;
}

}  // namespace pendrala::testing
