#pragma once

#include "connection.h"

namespace vossik {

// Reads the selected card's text and photo records, stores the fields, and writes "wz.txt",
// "zp.wlt" and "zp.bmp" into the library's folder; with `active` 1 "wz.txt" holds the raw text
// record. A photo that the own decoder rejects goes to the photo library.
int ReadContent(ReaderContext& context, int active);
// The same with the fingerprint record, which is kept for GetFingerprint; the card stays
// selected.
int ReadFingerprintContent(ReaderContext& context);
// Hands the card's fingerprint record straight to the caller (kFingerprintRecordBytes).
int ReadFingerprintMessage(ReaderContext& context, unsigned char* out, unsigned* len);
// The fingerprint record kept by the last ReadFingerprintContent.
int GetFingerprint(const ReaderContext& context, unsigned char* out, int* len);

}  // namespace vossik
