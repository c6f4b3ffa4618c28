// Kestrane.dll, the fingerprint capture library: the LIVESCAN_ interface.
// Every function uses the standard Windows calling convention and returns a
// LiveScanResult: LIVESCAN_OK (1) for success, another value for a failure
// (LIVESCAN_GetChannelCount gives the channel count, LIVESCAN_GetVersion
// LIVESCAN_VERSION).
#pragma once

#include <stddef.h>

#if defined(_WIN32)
#define LIVESCAN_CALL __stdcall
#else
#define LIVESCAN_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum LiveScanResult {
    LIVESCAN_OK = 1,
    LIVESCAN_ERR_CAPTURE = 0,
    LIVESCAN_ERR_PARAM = -1,
    LIVESCAN_ERR_MEMORY = -2,
    LIVESCAN_ERR_NOT_SUPPORTED = -3,
    LIVESCAN_ERR_NO_DEVICE = -4,
    LIVESCAN_ERR_NOT_INIT = -5,
    LIVESCAN_ERR_BAD_CODE = -6,
    LIVESCAN_ERR_END_BUSY = -9,
    LIVESCAN_ERR_DEVICE_IO = -101,
    LIVESCAN_ERR_NOT_BEGUN = -103,
    LIVESCAN_ERR_NOT_ENDED = -104,
    LIVESCAN_ERR_BUSY = -105,
};

enum { LIVESCAN_VERSION = 100 };

// Sizes of the caller's buffers. A BMP image is LIVESCAN_BMP_HEADER_SIZE bytes
// of headers and palette followed by width x height pixel bytes; a raw image
// buffer holds LIVESCAN_RAW_BUFFER_SIZE bytes whatever the capture window,
// because the empty-buffer images fill that many.
enum {
    LIVESCAN_DESC_SIZE = 1024,
    LIVESCAN_ERROR_TEXT_UNITS = 128,
    LIVESCAN_BMP_HEADER_SIZE = 1078,
    LIVESCAN_RAW_BUFFER_SIZE = 92160,
};

int LIVESCAN_CALL LIVESCAN_BeginCapture(int channel);
int LIVESCAN_CALL LIVESCAN_Close(void);
int LIVESCAN_CALL LIVESCAN_EndCapture(int channel);
int LIVESCAN_CALL LIVESCAN_GetBright(int channel, int* value);
int LIVESCAN_CALL LIVESCAN_GetCaptWindow(int channel, int* originX, int* originY, int* width, int* height);
int LIVESCAN_CALL LIVESCAN_GetChannelCount(void);
int LIVESCAN_CALL LIVESCAN_GetContrast(int channel, int* value);
int LIVESCAN_CALL LIVESCAN_GetDesc(char desc[LIVESCAN_DESC_SIZE]);
// Writes the code's text as UTF-16 with a terminating zero, at most 128 units.
int LIVESCAN_CALL LIVESCAN_GetErrorInfo(int code, wchar_t text[LIVESCAN_ERROR_TEXT_UNITS]);
int LIVESCAN_CALL LIVESCAN_GetFPBmpData(int channel, unsigned char* bmp);
int LIVESCAN_CALL LIVESCAN_GetFPRawData(int channel, unsigned char* raw);
int LIVESCAN_CALL LIVESCAN_GetMaxImageSize(int channel, int* width, int* height);
int LIVESCAN_CALL LIVESCAN_GetVersion(void);
int LIVESCAN_CALL LIVESCAN_Init(void);
int LIVESCAN_CALL LIVESCAN_IsSupportSetup(void);
int LIVESCAN_CALL LIVESCAN_SetBright(int channel, int value);
int LIVESCAN_CALL LIVESCAN_SetBufferEmpty(unsigned char* buffer, int length);
int LIVESCAN_CALL LIVESCAN_SetCaptWindow(int channel, int originX, int originY, int width, int height);
int LIVESCAN_CALL LIVESCAN_SetContrast(int channel, int value);
int LIVESCAN_CALL LIVESCAN_Setup(void);

#ifdef __cplusplus
}
#endif
