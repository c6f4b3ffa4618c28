#include "card_photo.h"

#include "photo_decoder.h"

int32_t DecodeCardPhoto(const uint8_t* record, uint8_t* out) {
    // Static: the work state is too large for the caller's stack and is never allocated.
    static card_photo::PhotoWorkState state;
    return card_photo::DecodeCardPhotoWith(state, record, out, card_photo::StandardOutputConsole());
}
