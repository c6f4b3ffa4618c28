#include "photo_decoder.h"

#include <optional>

#include "photo_record.h"
#include "shape_decoder.h"
#include "shape_pyramid.h"

namespace card_photo {
namespace {

inline constexpr int32_t kShapeStreamStart = 1;

// Header, payload, shape and the split of the component segments, in the record's order.
std::optional<PhotoMessage> DecodeToComponents(PhotoWorkState& state, const uint8_t* record) {
    if (!HeaderIsValid(record)) return PhotoMessage::kBadHeader;
    const std::optional<uint8_t> key = ScramblingKey(record);
    if (!key) return PhotoMessage::kMissingMarker;
    DescramblePayload(record, *key, state.payload);

    int32_t end = 0;
    if (auto rejection = SplitShapeSegment(state.payload, state.shape_segment, end)) return rejection;
    QmInitDecoder(state.decoder, state.shape_segment, kShapeStreamStart);
    if (auto rejection = DecodeShape(state)) return rejection;
    BuildShapePyramid(state.shape_mask, state.shape_pyramid, kShapeLevels);

    if (auto rejection = SplitComponentSegments(state.payload, end, state.component_segments))
        return rejection;
    return CheckComponentMarkers(state.component_segments);
}

}  // namespace

int32_t DecodeCardPhotoWith(PhotoWorkState& state, const uint8_t* record, uint8_t* /*out*/,
                            PhotoConsole& console) {
    if (const std::optional<PhotoMessage> rejection = DecodeToComponents(state, record)) {
        console.Print(PhotoMessageText(*rejection));
        return 0;
    }
    // The coefficient, transform and colour stages are not in this decoder yet, so no image can be
    // made: the record is refused without touching the caller's buffer.
    return 0;
}

}  // namespace card_photo
