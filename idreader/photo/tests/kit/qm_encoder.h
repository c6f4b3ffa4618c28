#pragma once

#include <cstdint>
#include <vector>

#include "qm_decoder.h"

namespace photo_kit {

// The QM arithmetic encoder of ITU-T T.81 Annex D.1, the decoder's counterpart: the contexts are the
// decoder's state bytes, their estimation steps taken here from the Qe table's rows.
class QmEncoder {
public:
    QmEncoder();

    void Encode(uint8_t& state, int decision);

    // Flushes the coder and returns the coded bytes (FF bytes stuffed, trailing zeros discarded).
    std::vector<uint8_t> Finish();

private:
    // Each returns true when the interval was renormalised, which moves the context's estimate on.
    bool CodeMps(uint32_t qe);
    void CodeLps(uint32_t qe);
    void RenormE();
    void ByteOut();
    void StuffZero();
    void OutputStackedZeros();
    void OutputStackedFFs();

    uint32_t a_ = 0x10000;
    uint32_t c_ = 0;
    int ct_ = 11;
    int stacked_ = 0;
    std::vector<uint8_t> out_;
};

}  // namespace photo_kit
