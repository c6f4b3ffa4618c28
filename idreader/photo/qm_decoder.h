#pragma once

#include <bit>
#include <cstdint>

#include "coded_segment.h"
#include "qe_table.h"

namespace card_photo {

// The QM arithmetic decoder, restarted for each segment.
struct QmDecoder {
    // Interval register, kept in the upper 16 bits so that it compares with c as it stands (the
    // standard's 0x8000 is 0x8000 0000 here). Its start value, 0x1 0000 0000, is held as 0: the
    // first decision's subtraction wraps it right.
    uint32_t a;
    uint32_t c;        // code register
    int32_t ct;        // shifts left before the next byte is needed
    int32_t position;  // index in the segment of the next byte to read
};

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

// Doubles a and c until a is at least 0x8000 0000, a new byte entering c whenever ct shifts have
// used up the last one: the shifts between two bytes are done at once.
inline void QmRenormD(QmDecoder& decoder, const CodedSegment& segment) {
    int shifts = std::countl_zero(decoder.a);  // a is below 0x8000 0000 and never 0 here
    if (shifts <= decoder.ct) {                // most renormalisations need no new byte
        decoder.a <<= shifts;
        decoder.c <<= shifts;
        decoder.ct -= shifts;
        return;
    }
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

// One binary decision, 0 or 1, in the context whose state byte (a row of kQmStateTable; 0 when fresh)
// is given; the state moves on only when the interval is renormalised. Most decisions take the first
// return.
inline int QmDecode(QmDecoder& decoder, uint8_t& state, const CodedSegment& segment) {
    const QmStateRow& row = kQmStateTable[state];
    const uint32_t qe = row.qe;
    const int mps = state & 1;
    decoder.a -= qe;
    int decision;
    if (decoder.c < decoder.a) {
        if (decoder.a >= 0x80000000u) return mps;
        // The lower sub-interval has become smaller than 0x8000 0000: it goes to the LPS when smaller
        // than qe.
        const bool exchanged = decoder.a < qe;
        decision = exchanged ? 1 - mps : mps;
        state = exchanged ? row.after_lps : row.after_mps;
    } else {
        // The upper sub-interval, of size qe, goes to the MPS when larger than the lower one.
        decoder.c -= decoder.a;
        const bool exchanged = decoder.a < qe;
        decision = exchanged ? mps : 1 - mps;
        state = exchanged ? row.after_mps : row.after_lps;
        decoder.a = qe;
    }
    QmRenormD(decoder, segment);
    return decision;
}

// True once the decoder's read position has passed the segment's end.
inline bool SegmentExhausted(const QmDecoder& decoder, const CodedSegment& segment) {
    return decoder.position > segment.length;
}

}  // namespace card_photo
