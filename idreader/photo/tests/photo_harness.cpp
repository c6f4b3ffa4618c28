/*
 * Runs the decoder under observation and builds repeatable inputs for its tests. Decode gives each
 * call a new output buffer and console but keeps the harness's work state, so successive calls can
 * affect one another through it. The sample builders use the kit's encoders with fixed values, and
 * EllipseRecord swaps only the shape stream of SampleRecordParts.
 */
#include "photo_harness.h"

#include <algorithm>
#include <array>

#include "card_photo.h"
#include "qm_encoder.h"
#include "shape_encoder.h"

namespace photo_test {

DecodeOutcome PhotoHarness::Decode(const photo_kit::PhotoRecord& record) {
    constexpr uint8_t kUntouched = 0xA5;
    std::vector<uint8_t> out(kCardPhotoBmpSize, kUntouched);
    CapturingConsole console;
    DecodeOutcome outcome;
    outcome.result = card_photo::DecodeCardPhotoWith(*state_, record.data(), out.data(), console);
    outcome.printed = console.printed;
    // A single byte that differs from the fill value counts as a write.
    outcome.out_untouched = std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == kUntouched; });
    return outcome;
}

std::string Text(card_photo::PhotoMessage message) {
    return std::string(card_photo::PhotoMessageText(message));
}

card_photo::CodedSegment ShapeSegmentFrom(const std::vector<uint8_t>& stream) {
    card_photo::CodedSegment segment{};
    segment.data[0] = 0x6F;
    std::copy(stream.begin(), stream.end(), segment.data.begin() + 1);
    // Counts the marker and five zero bytes after the stream: 20 stream bytes give 26. The stream
    // must fit in the segment's data after the marker.
    segment.length = static_cast<int32_t>(stream.size()) + 6;
    return segment;
}

std::vector<uint8_t> SampleComponentStream(int seed) {
    photo_kit::QmEncoder encoder;
    uint8_t context = 0;
    uint32_t x = 0x9E3779B9u * static_cast<uint32_t>(seed + 1);
    for (int i = 0; i < 200; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top four bits are below 3 for 3 of 16 values, so roughly one decision in five is a
        // 1. Unsigned wrap-around makes the sequence the same on each run.
        encoder.Encode(context, (x >> 28) < 3 ? 1 : 0);
    }
    return encoder.Finish();
}

photo_kit::RecordParts SampleRecordParts() {
    photo_kit::ShapeDescription shape;
    shape.background = {200, 180, 160};
    photo_kit::RecordParts parts;
    parts.shape_stream = photo_kit::EncodeShape(shape);
    for (int m = 0; m < 3; ++m) {
        parts.components[m].top_plane = static_cast<uint8_t>(7 - m);
        parts.components[m].bytes = SampleComponentStream(m);
    }
    return parts;
}

photo_kit::AssembledRecord EllipseRecord() {
    photo_kit::RecordParts parts = SampleRecordParts();
    card_photo::ShapePlane mask{};
    for (int y = 0; y < card_photo::kPictureRows; ++y) {
        for (int x = 0; x < card_photo::kPictureColumns; ++x) {
            // Integer arithmetic keeps the mask exact. The half axes are 30 across and 40 down: at
            // y = 60, x = 81 gives 900 * 16 = 14400 and is inside, while x = 82 gives 15376 and is
            // not.
            mask[y][x] = (x - 51) * (x - 51) * 16 + (y - 60) * (y - 60) * 9 <= 40 * 40 * 9 ? 1 : 0;
        }
    }
    photo_kit::ShapeDescription shape;
    shape.background = {240, 240, 240};
    shape.flag = 1;
    shape.chain = photo_kit::TraceOutline(mask);
    parts.shape_stream = photo_kit::EncodeShape(shape);
    return photo_kit::AssembleRecord(parts);
}

}  // namespace photo_test
