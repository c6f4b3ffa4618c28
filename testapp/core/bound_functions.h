#pragma once

#include <functional>

namespace pendrala {

// The functions that the dialog binds by export name from the capture library and the feature-matching
// library. An empty member is a function that was not bound; nothing calls it.
struct BoundFunctions {
    std::function<int()> init;                           // LIVESCAN_Init
    std::function<int()> close;                          // LIVESCAN_Close
    std::function<int()> getCount;                       // LIVESCAN_GetChannelCount
    std::function<int(int, int*, int*)> getMaxWH;        // LIVESCAN_GetMaxImageSize
    std::function<int(int)> beginCapture;                // LIVESCAN_BeginCapture
    std::function<int(int, unsigned char*)> getBmpData;  // LIVESCAN_GetFPBmpData
    std::function<int(int, unsigned char*)> getRawData;  // LIVESCAN_GetFPRawData
    std::function<int(int)> endCapture;                  // LIVESCAN_EndCapture
    std::function<int(int, wchar_t*)> getErrorInfo;      // LIVESCAN_GetErrorInfo
    std::function<int(unsigned char*)> getDesc;          // LIVESCAN_GetDesc
    std::function<int()> fpBegin;                        // FP_Begin
    std::function<int(unsigned char, int, unsigned char*, unsigned char*)>
        fpFeatureExtract;                                                       // FP_FeatureExtract
    std::function<int(unsigned char*, unsigned char*, float*)> fpFeatureMatch;  // FP_FeatureMatch
    std::function<int(unsigned char*, unsigned char*)> fpGetQualityScore;       // FP_GetQualityScore
    std::function<int()> fpEnd;                                                 // FP_End
};

}  // namespace pendrala
