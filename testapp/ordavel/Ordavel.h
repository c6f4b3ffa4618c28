// Ordavel.dll, the outside feature-matching library, as the test program calls it: every function uses the
// standard Windows calling convention and returns 1 for success, another value for a failure. The program
// binds these by name; its stand-in defines them.
#pragma once

#if defined(_WIN32)
#define ORDAVEL_CALL __stdcall
#else
#define ORDAVEL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    // The result of every function that succeeded.
    ORDAVEL_OK = 1,
    // Bytes of a feature buffer, which the caller provides zeroed.
    ORDAVEL_FEATURE_SIZE = 1024
};

int ORDAVEL_CALL FP_Begin(void);
// raw: one raw image of the capture library; feature: ORDAVEL_FEATURE_SIZE bytes to fill.
int ORDAVEL_CALL FP_FeatureExtract(unsigned char scannerType, int finger, unsigned char* raw,
                                   unsigned char* feature);
int ORDAVEL_CALL FP_FeatureMatch(unsigned char* feature1, unsigned char* feature2, float* similarity);
int ORDAVEL_CALL FP_GetQualityScore(unsigned char* raw, unsigned char* score);
int ORDAVEL_CALL FP_End(void);

#ifdef __cplusplus
}
#endif
