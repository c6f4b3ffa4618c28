// The image, description and settings exports. The scanner commands they
// need are not carried yet: they answer a closed library as usual and report
// "not supported" otherwise, so no caller mistakes them for a capture.
#include "Kestrane.h"
#include "capture_library.h"

namespace kestrane {

int CaptureLibrary::GetDesc(char* /*desc*/) { return LIVESCAN_ERR_NOT_SUPPORTED; }

int CaptureLibrary::GetFPRawData(int /*channel*/, unsigned char* /*raw*/) {
    return IsOpen() ? LIVESCAN_ERR_NOT_SUPPORTED : LIVESCAN_ERR_NOT_INIT;
}

int CaptureLibrary::GetFPBmpData(int /*channel*/, unsigned char* /*bmp*/) {
    return IsOpen() ? LIVESCAN_ERR_NOT_SUPPORTED : LIVESCAN_ERR_NOT_INIT;
}

int CaptureLibrary::Setup() { return IsOpen() ? LIVESCAN_ERR_NOT_SUPPORTED : LIVESCAN_ERR_NOT_INIT; }

}  // namespace kestrane
