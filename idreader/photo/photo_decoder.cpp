#include "photo_decoder.h"

#include <optional>

#include "coefficient_decoder.h"
#include "colour_output.h"
#include "inverse_wavelet.h"
#include "photo_record.h"
#include "shape_decoder.h"
#include "shape_plan.h"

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

    // Every check that can still refuse the record runs before the shape's planes are built.
    if (auto rejection = SplitComponentSegments(state.payload, end, state.component_segments))
        return rejection;
    if (auto rejection = CheckComponentMarkers(state.component_segments)) return rejection;
    if (auto rejection = CheckTopPlanes(state.component_segments)) return rejection;
    PlanShape(state);
    return std::nullopt;
}

// Every stage up to the finished picture; nothing is written to the caller's buffer.
std::optional<PhotoMessage> DecodePicture(PhotoWorkState& state, const uint8_t* record) {
    if (auto rejection = DecodeToComponents(state, record)) return rejection;
    PrepareReconstruction(state);
    ClearCoefficients(state);
    for (int component = 0; component < kComponents; ++component) {
        if (auto rejection = DecodeComponentCoefficients(state, state.component_segments[component])) {
            return rejection;
        }
        ReconstructComponent(state, component);
    }
    return std::nullopt;
}

}  // namespace

int32_t DecodeCardPhotoWith(PhotoWorkState& state, const uint8_t* record, uint8_t* out,
                            PhotoConsole& console) {
    if (const std::optional<PhotoMessage> rejection = DecodePicture(state, record)) {
        console.Print(PhotoMessageText(*rejection));
        return 0;
    }
    WritePhoto(state, out);
    return 1;
}

}  // namespace card_photo
