// Quelmar.dll, the HID report library: one function that finds the USB HID device with vendor id
// 0x10C4 and product id 0x1414 and sends it the fixed output report of a type. Undecorated name,
// standard Windows calling convention.
#pragma once

#if defined(_WIN32)
#define QUELMAR_API __stdcall
#else
#define QUELMAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The report types: 1 to 17 send one report each, 18 a sequence of three followed by a wait for
// the device's answer.
enum {
    QUELMAR_FIRST_TYPE = 1,
    QUELMAR_LAST_TYPE = 18,
};

// Searches for the device anew and sends the reports of `type`: 1 when the whole sequence went
// through, 0 otherwise (no device, the device could not be opened, a type outside the range, a
// failed write).
int QUELMAR_API SendReport(int type);

#ifdef __cplusplus
}
#endif
