#include "qm_encoder.h"

#include "qe_table.h"

namespace photo_kit {
namespace {

using card_photo::kQeTable;
using card_photo::QmContext;

void NextStateMps(QmContext& context) {
    context.index = static_cast<uint8_t>(kQeTable[context.index].next_mps);
    context.qe = kQeTable[context.index].qe;
}

void NextStateLps(QmContext& context) {
    if (kQeTable[context.index].switch_mps == 1) context.mps = static_cast<uint8_t>(1 - context.mps);
    context.index = static_cast<uint8_t>(kQeTable[context.index].next_lps);
    context.qe = kQeTable[context.index].qe;
}

}  // namespace

QmEncoder::QmEncoder() = default;

void QmEncoder::Encode(QmContext& context, int decision) {
    if (decision == context.mps) {
        CodeMps(context);
    } else {
        CodeLps(context);
    }
}

// The MPS takes the lower sub-interval, unless that became smaller than the LPS's (conditional exchange).
void QmEncoder::CodeMps(QmContext& context) {
    const uint32_t qe = context.qe;
    a_ -= qe;
    if (a_ < 0x8000) {
        if (a_ < qe) {
            c_ += a_;
            a_ = qe;
        }
        NextStateMps(context);
        RenormE();
    }
}

void QmEncoder::CodeLps(QmContext& context) {
    const uint32_t qe = context.qe;
    a_ -= qe;
    if (a_ >= qe) {
        c_ += a_;
        a_ = qe;
    }
    NextStateLps(context);
    RenormE();
}

void QmEncoder::RenormE() {
    do {
        a_ <<= 1;
        c_ <<= 1;
        if (--ct_ == 0) {
            ByteOut();
            ct_ = 8;
        }
    } while (a_ < 0x8000);
}

void QmEncoder::ByteOut() {
    const uint32_t t = c_ >> 19;
    if (t > 0xFF) {
        if (!out_.empty()) ++out_.back();
        StuffZero();
        OutputStackedZeros();
        out_.push_back(static_cast<uint8_t>(t));
    } else if (t == 0xFF) {
        ++stacked_;
    } else {
        OutputStackedFFs();
        out_.push_back(static_cast<uint8_t>(t));
    }
    c_ &= 0x7FFFF;
}

void QmEncoder::StuffZero() {
    if (!out_.empty() && out_.back() == 0xFF) out_.push_back(0);
}

void QmEncoder::OutputStackedZeros() {
    for (; stacked_ > 0; --stacked_) out_.push_back(0);
}

void QmEncoder::OutputStackedFFs() {
    for (; stacked_ > 0; --stacked_) {
        out_.push_back(0xFF);
        out_.push_back(0);
    }
}

std::vector<uint8_t> QmEncoder::Finish() {
    // Clear_final_bits: the value in the final interval with the most trailing zeros.
    uint32_t t = (c_ + a_ - 1) & 0xFFFF0000u;
    if (t < c_) t += 0x8000;
    c_ = t << ct_;
    ByteOut();
    c_ <<= 8;
    ByteOut();
    OutputStackedFFs();
    while (!out_.empty() && out_.back() == 0) out_.pop_back();
    if (!out_.empty() && out_.back() == 0xFF) out_.push_back(0);
    return out_;
}

}  // namespace photo_kit
