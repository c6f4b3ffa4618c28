/*
 * Codes a synthetic picture into a complete record. EncodePhoto first codes the shape and builds
 * its pyramid, then converts each colour component, transforms it with ForwardSaDwt and codes the
 * coefficients against that same pyramid. The streams and a limited component total then go to
 * AssembleRecord, which cuts what does not fit.
 */
#include "photo_encoder.h"

#include <algorithm>
#include <memory>

#include "coefficient_encoder.h"
#include "forward_wavelet.h"
#include "photo_record.h"
#include "shape_encoder.h"
#include "shape_pyramid.h"

namespace photo_kit {
namespace {

using card_photo::kPictureColumns;
using card_photo::kPictureRows;

// The padding around the picture must be 0 as well; a mask that differs anywhere is coded as an
// outline.
bool WholePicture(const card_photo::ShapePlane& mask) {
    for (int r = 0; r < card_photo::kPlaneRows; ++r) {
        for (int c = 0; c < card_photo::kPlaneColumns; ++c) {
            if (mask[r][c] != (r < kPictureRows && c < kPictureColumns ? 1 : 0)) return false;
        }
    }
    return true;
}

// Rounding can pass 255: pure blue gives cb = ((32768 * 255 + 32768) >> 16) + 128 = 256, stored as
// 255.
uint8_t Clamp(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

std::array<uint8_t, 3> RgbToYCbCr(const card_photo::RgbPixel& rgb) {
    const int32_t r = rgb[0];
    const int32_t g = rgb[1];
    const int32_t b = rgb[2];
    // 0.299, 0.587, 0.114; -0.168736, -0.331264, 0.5; 0.5, -0.418688, -0.081312, in units of 1/65536.
    const int32_t y = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
    // The three weights add up to 0, so a grey pixel gives exactly 128 here and in cr.
    const int32_t cb = ((-11058 * r - 21710 * g + 32768 * b + 32768) >> 16) + 128;
    const int32_t cr = ((32768 * r - 27439 * g - 5329 * b + 32768) >> 16) + 128;
    return {Clamp(y), Clamp(cb), Clamp(cr)};
}

AssembledRecord EncodePhoto(const SyntheticPhoto& photo, uint32_t component_total, uint8_t key) {
    ShapeDescription shape;
    shape.background = photo.background;
    if (!WholePicture(photo.mask)) {
        shape.flag = 1;
        shape.chain = TraceOutline(photo.mask);
    }
    RecordParts parts;
    parts.key = key;
    parts.shape_stream = EncodeShape(shape);

    auto pyramid = std::make_unique<card_photo::ShapePlane>();
    card_photo::BuildShapePyramid(photo.mask, *pyramid, card_photo::kShapeLevels);
    for (int m = 0; m < card_photo::kComponents; ++m) {
        auto samples = std::make_unique<card_photo::Plane<int32_t>>();
        for (int r = 0; r < kPictureRows; ++r) {
            for (int c = 0; c < kPictureColumns; ++c) (*samples)[r][c] = RgbToYCbCr(photo.pixels[r][c])[m];
        }
        const card_photo::Plane<int32_t> coefficients = ForwardSaDwt(*samples, photo.mask);
        const int top = TopPlaneFor(coefficients, *pyramid);
        parts.components[m].top_plane = static_cast<uint8_t>(top);
        parts.components[m].bytes = EncodeCoefficients(coefficients, *pyramid, top);
    }
    // The largest total whose segments still end inside the payload: they take 26 bytes more than
    // the total, after the shape stream with its 2 extra bytes and the 4-byte total.
    const int64_t room =
        card_photo::kRecordPayloadSize - 26 -
        (card_photo::kShapeSegmentOffset + static_cast<int64_t>(parts.shape_stream.size()) + 2 + 4);
    parts.component_total = static_cast<uint32_t>(std::min<int64_t>(component_total, room));
    return AssembleRecord(parts);
}

}  // namespace photo_kit
