#pragma once

#include <bit>
#include <cstdint>

#include "coded_segment.h"
#include "qe_table.h"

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
inline int QmByteIn(QmDecoder& decoder, const CodedSegment& segment) {
    const int32_t i = decoder.position;
    decoder.position = i + 1;
    if (i + 1 >= segment.length) return 0;
    const uint8_t byte = segment.data[i];
    if (byte != 0xFF) return byte;
    decoder.position = i + 2;
    const uint8_t following = segment.data[i + 1];
    return following == 0 ? 0xFF : following;
}

// Everything below is inline: a decoder kept in the caller's locals then stays in registers through
// the whole decoding loop.

inline void QmNextStateMps(QmContext& context) {
    context.index = static_cast<uint8_t>(kQeTable[context.index].next_mps);
    context.qe = kQeTable[context.index].qe;
}

inline void QmNextStateLps(QmContext& context) {
    const QeRow& row = kQeTable[context.index];
    if (row.switch_mps == 1) context.mps = static_cast<uint8_t>(1 - context.mps);
    context.index = static_cast<uint8_t>(row.next_lps);
    context.qe = kQeTable[context.index].qe;
}

// Doubles a and c until a is at least 0x8000, a new byte entering c whenever ct shifts have used
// up the last one: the shifts between two bytes are done at once.
inline void QmRenormD(QmDecoder& decoder, const CodedSegment& segment) {
    int shifts = std::countl_zero(decoder.a) - 16;  // a is below 0x8000 and never 0 here
    while (shifts > 0) {
        if (decoder.ct == 0) {
            decoder.c |= static_cast<uint32_t>(QmByteIn(decoder, segment)) << 8;
            decoder.ct = 8;
        }
        const int step = shifts < decoder.ct ? shifts : decoder.ct;
        decoder.a <<= step;
        decoder.c <<= step;
        decoder.ct -= step;
        shifts -= step;
    }
}

// The code value lies in the upper sub-interval, of size qe.
inline int QmCondLpsExchange(QmDecoder& decoder, QmContext& context) {
    const uint32_t qe = context.qe;
    const int mps = context.mps;
    decoder.c -= decoder.a << 16;
    int decision;
    if (decoder.a < qe) {
        decision = mps;
        QmNextStateMps(context);
    } else {
        decision = 1 - mps;
        QmNextStateLps(context);
    }
    decoder.a = qe;
    return decision;
}

// The code value lies in the lower sub-interval, which has become smaller than 0x8000.
inline int QmCondMpsExchange(QmDecoder& decoder, QmContext& context) {
    const int mps = context.mps;
    if (decoder.a < context.qe) {
        QmNextStateLps(context);
        return 1 - mps;
    }
    QmNextStateMps(context);
    return mps;
}

// One binary decision, 0 or 1, in the given context. Most decisions take the first return.
inline int QmDecode(QmDecoder& decoder, QmContext& context, const CodedSegment& segment) {
    decoder.a -= context.qe;
    if ((decoder.c >> 16) < decoder.a) {
        if (decoder.a >= 0x8000) return context.mps;
        const int decision = QmCondMpsExchange(decoder, context);
        QmRenormD(decoder, segment);
        return decision;
    }
    const int decision = QmCondLpsExchange(decoder, context);
    QmRenormD(decoder, segment);
    return decision;
}

// True once the decoder's read position has passed the segment's end.
inline bool SegmentExhausted(const QmDecoder& decoder, const CodedSegment& segment) {
    return decoder.position > segment.length;
}

}  // namespace card_photo
