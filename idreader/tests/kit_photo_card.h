#pragma once

#include <string>

#include "photo_encoder.h"
#include "photo_messages.h"
#include "sha256.h"
#include "synthetic_photos.h"

namespace vossik {

// A card's photo record made by the encoder kit: the synthetic face inside its outline.
inline photo_kit::PhotoRecord KitPhotoRecord() {
    return photo_kit::EncodePhoto(photo_test::FaceInOutline(), 700).bytes;
}

// SHA-256 of the image that the native decoder makes of KitPhotoRecord(): the "zp.bmp" that every
// build of the library must write for that card, byte for byte.
inline constexpr char kKitPhotoBmpSha256[] =
    "f084c033013258f9028917793fbdd857b46e9b075ab826412f8c92e99bc872d5";

inline std::string Sha256Of(const std::string& bytes) {
    return photo_test::Sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The same record with its format byte changed, which the decoder rejects at the header.
inline photo_kit::PhotoRecord RejectedPhotoRecord() {
    photo_kit::PhotoRecord record = KitPhotoRecord();
    record[6] ^= 1;
    return record;
}

inline std::string HeaderMessage() {
    return std::string(card_photo::PhotoMessageText(card_photo::PhotoMessage::kBadHeader));
}

}  // namespace vossik
