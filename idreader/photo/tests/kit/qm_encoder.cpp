#include "qm_encoder.h"

#include "qe_table.h"

namespace photo_kit {

QmEncoder::QmEncoder() = default;

// The state byte is the row of the Qe table times two, plus the MPS.
void QmEncoder::Encode(uint8_t& state, int decision) {
    const int mps = state & 1;
    const card_photo::QeRow& row = card_photo::kQeTable[state >> 1];
    if (decision == mps) {
        if (CodeMps(row.qe)) state = static_cast<uint8_t>(row.next_mps << 1 | mps);
    } else {
        CodeLps(row.qe);
        state = static_cast<uint8_t>(row.next_lps << 1 | (mps ^ row.switch_mps));
    }
}

// The MPS takes the lower sub-interval, unless that became smaller than the LPS's (conditional exchange).
bool QmEncoder::CodeMps(uint32_t qe) {
    a_ -= qe;
    if (a_ >= 0x8000) return false;
    if (a_ < qe) {
        c_ += a_;
        a_ = qe;
    }
    RenormE();
    return true;
}

void QmEncoder::CodeLps(uint32_t qe) {
    a_ -= qe;
    if (a_ >= qe) {
        c_ += a_;
        a_ = qe;
    }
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
