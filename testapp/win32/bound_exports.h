#pragma once

// The exports that the dialog binds, as the libraries define them: standard calling convention (the callee
// removes its arguments), signed 32-bit results.
namespace pendrala {

using InitFn = int(__stdcall*)();
using CloseFn = int(__stdcall*)();
using GetChannelCountFn = int(__stdcall*)();
using GetMaxImageSizeFn = int(__stdcall*)(int channel, int* width, int* height);
using BeginCaptureFn = int(__stdcall*)(int channel);
using GetFPBmpDataFn = int(__stdcall*)(int channel, unsigned char* bmp);
using GetFPRawDataFn = int(__stdcall*)(int channel, unsigned char* raw);
using EndCaptureFn = int(__stdcall*)(int channel);
using GetErrorInfoFn = int(__stdcall*)(int code, wchar_t* text);
using GetDescFn = int(__stdcall*)(unsigned char* desc);
using FpBeginFn = int(__stdcall*)();
using FpFeatureExtractFn = int(__stdcall*)(unsigned char scannerType, int finger, unsigned char* raw,
                                           unsigned char* feature);
using FpFeatureMatchFn = int(__stdcall*)(unsigned char* feature1, unsigned char* feature2, float* similarity);
using FpGetQualityScoreFn = int(__stdcall*)(unsigned char* raw, unsigned char* score);
using FpEndFn = int(__stdcall*)();

}  // namespace pendrala
