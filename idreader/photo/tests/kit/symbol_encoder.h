#pragma once

#include <cstdint>

#include "qm_encoder.h"
#include "symbol_model.h"

namespace photo_kit {

// Codes one symbol as the decisions that lead the model's tree to it.
void EncodeSymbol(QmEncoder& encoder, card_photo::SymbolModel& model, int symbol);

// An n-bit number, most significant bit first, one symbol per bit.
void EncodeBits(QmEncoder& encoder, card_photo::SymbolModel& model, uint32_t value, int n);

}  // namespace photo_kit
