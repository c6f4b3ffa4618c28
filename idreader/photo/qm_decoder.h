#pragma once

#include <cstdint>

#include "coded_segment.h"

namespace card_photo {

// One adaptive binary context: the more probable symbol and the estimation state.
struct QmContext {
    uint8_t mps;
    uint8_t index;  // row of kQeTable
    uint16_t qe;    // kQeTable[index].qe, kept here so that a decision needs no table look-up
};

// The QM arithmetic decoder, restarted for each segment.
struct QmDecoder {
    uint32_t a;        // interval register; 0x10000 stands for 1.0
    uint32_t c;        // code register; its upper 16 bits are compared with a
    int32_t ct;        // shifts left before the next byte is needed
    int32_t position;  // index in the segment of the next byte to read
};

void ResetContext(QmContext& context);

// Starts decoding the segment at data byte start.
void QmInitDecoder(QmDecoder& decoder, const CodedSegment& segment, int32_t start);

// The next byte of the segment (0 to 255). Segments carry no markers: 0xFF 0x00 is a stuffed 0xFF, 0xFF
// followed by any other byte stands for that byte. The segment's last byte is never read; past it, zeros.
int QmByteIn(QmDecoder& decoder, const CodedSegment& segment);

// The two paths of a decision that change the interval's scale: the code value in the upper
// sub-interval, or the lower one become smaller than 0x8000.
int QmDecodeUpper(QmDecoder& decoder, QmContext& context, const CodedSegment& segment);
int QmDecodeLowerRenormalising(QmDecoder& decoder, QmContext& context, const CodedSegment& segment);

// One binary decision, 0 or 1, in the given context. Inline: most decisions take the first return.
inline int QmDecode(QmDecoder& decoder, QmContext& context, const CodedSegment& segment) {
    decoder.a -= context.qe;
    if ((decoder.c >> 16) >= decoder.a) return QmDecodeUpper(decoder, context, segment);
    if (decoder.a >= 0x8000) return context.mps;
    return QmDecodeLowerRenormalising(decoder, context, segment);
}

// True once the decoder's read position has passed the segment's end.
inline bool SegmentExhausted(const QmDecoder& decoder, const CodedSegment& segment) {
    return decoder.position > segment.length;
}

}  // namespace card_photo
