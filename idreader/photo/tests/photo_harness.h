#pragma once

#include <memory>
#include <string>
#include <vector>

#include "photo_decoder.h"
#include "record_builder.h"

namespace photo_test {

class CapturingConsole final : public card_photo::PhotoConsole {
public:
    void Print(std::string_view text) override { printed.append(text); }
    std::string printed;
};

struct DecodeOutcome {
    int32_t result = -1;
    std::string printed;
    bool out_untouched = false;
};

// A decoder with its own work state, its console captured and the output buffer watched.
class PhotoHarness {
public:
    DecodeOutcome Decode(const photo_kit::PhotoRecord& record);
    card_photo::PhotoWorkState& state() { return *state_; }

private:
    std::unique_ptr<card_photo::PhotoWorkState> state_ = std::make_unique<card_photo::PhotoWorkState>();
};

std::string Text(card_photo::PhotoMessage message);

// A shape segment as a record would carry it: the marker, the stream and zeros after it.
card_photo::CodedSegment ShapeSegmentFrom(const std::vector<uint8_t>& stream);

// Some arithmetic-coded bytes that stand in for a component's stream.
std::vector<uint8_t> SampleComponentStream(int seed);

// A well-formed record: the whole picture as its shape, three short component streams.
photo_kit::RecordParts SampleRecordParts();

// The same component streams inside an elliptic outline on a light background.
photo_kit::AssembledRecord EllipseRecord();

}  // namespace photo_test
