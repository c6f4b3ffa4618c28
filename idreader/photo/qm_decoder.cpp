#include "qm_decoder.h"

#include "qe_table.h"

namespace card_photo {
namespace {

void QmNextStateMps(QmContext& context) {
    context.index = static_cast<uint8_t>(kQeTable[context.index].next_mps);
    context.qe = kQeTable[context.index].qe;
}

void QmNextStateLps(QmContext& context) {
    const QeRow& row = kQeTable[context.index];
    if (row.switch_mps == 1) {
        context.mps = static_cast<uint8_t>(1 - context.mps);
    }
    context.index = static_cast<uint8_t>(row.next_lps);
    context.qe = kQeTable[context.index].qe;
}

// The code value lies in the upper sub-interval, of size qe.
int QmCondLpsExchange(QmDecoder& decoder, QmContext& context) {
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
int QmCondMpsExchange(QmDecoder& decoder, QmContext& context) {
    const int mps = context.mps;
    if (decoder.a < context.qe) {
        QmNextStateLps(context);
        return 1 - mps;
    }
    QmNextStateMps(context);
    return mps;
}

void QmRenormD(QmDecoder& decoder, const CodedSegment& segment) {
    do {
        if (decoder.ct == 0) {
            decoder.c |= static_cast<uint32_t>(QmByteIn(decoder, segment)) << 8;
            decoder.ct = 8;
        }
        decoder.a <<= 1;
        decoder.c <<= 1;
        --decoder.ct;
    } while (decoder.a < 0x8000);
}

}  // namespace

void ResetContext(QmContext& context) {
    context.mps = 0;
    context.index = 0;
    context.qe = kQeTable[0].qe;
}

void QmInitDecoder(QmDecoder& decoder, const CodedSegment& segment, int32_t start) {
    decoder.a = 0x10000;
    decoder.ct = 0;
    decoder.position = start;
    const uint32_t first = static_cast<uint32_t>(QmByteIn(decoder, segment));
    const uint32_t second = static_cast<uint32_t>(QmByteIn(decoder, segment));
    decoder.c = (first * 256 + second) << 16;
}

int QmByteIn(QmDecoder& decoder, const CodedSegment& segment) {
    const int32_t i = decoder.position;
    decoder.position = i + 1;
    if (i + 1 >= segment.length) {
        return 0;
    }
    const uint8_t byte = segment.data[i];
    if (byte != 0xFF) {
        return byte;
    }
    decoder.position = i + 2;
    const uint8_t following = segment.data[i + 1];
    return following == 0 ? 0xFF : following;
}

int QmDecodeUpper(QmDecoder& decoder, QmContext& context, const CodedSegment& segment) {
    const int decision = QmCondLpsExchange(decoder, context);
    QmRenormD(decoder, segment);
    return decision;
}

int QmDecodeLowerRenormalising(QmDecoder& decoder, QmContext& context, const CodedSegment& segment) {
    const int decision = QmCondMpsExchange(decoder, context);
    QmRenormD(decoder, segment);
    return decision;
}

}  // namespace card_photo
