#pragma once

#include <cstdint>
#include <vector>

#include "qm_decoder.h"

namespace photo_kit {

// The QM arithmetic encoder of ITU-T T.81 Annex D.1, the decoder's counterpart: contexts, the Qe
// table and their estimation steps are the decoder's own.
class QmEncoder {
public:
    QmEncoder();

    void Encode(card_photo::QmContext& context, int decision);

    // Flushes the coder and returns the coded bytes (FF bytes stuffed, trailing zeros discarded).
    std::vector<uint8_t> Finish();

private:
    void CodeMps(card_photo::QmContext& context);
    void CodeLps(card_photo::QmContext& context);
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
