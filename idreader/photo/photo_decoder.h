#pragma once

#include <cstdint>

#include "photo_messages.h"
#include "photo_state.h"

namespace card_photo {

// DecodeCardPhoto on a given work state, printing rejections to the given console.
int32_t DecodeCardPhotoWith(PhotoWorkState& state, const uint8_t* record, uint8_t* out,
                            PhotoConsole& console);

}  // namespace card_photo
