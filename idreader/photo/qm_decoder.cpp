/*
 * Loads a segment's first two code bytes, from start on, into c.
 */
#include "qm_decoder.h"

namespace card_photo {

void QmInitDecoder(QmDecoder& decoder, const CodedSegment& segment, int32_t start) {
    decoder.a = 0;  // 0x1 0000 0000, see QmDecoder
    // With no shifts left, the first renormalisation fetches the next byte.
    decoder.ct = 0;
    decoder.position = start;
    const uint32_t first = static_cast<uint32_t>(QmByteIn(decoder, segment));
    const uint32_t second = static_cast<uint32_t>(QmByteIn(decoder, segment));
    decoder.c = (first * 256 + second) << 16;
}

}  // namespace card_photo
