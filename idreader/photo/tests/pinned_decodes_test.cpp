/*
 * Holds the photo decoder to a frozen table of digests. Six sources build records, Variant derives
 * sixteen records from each, and OutcomeDigest decodes one and hashes the result code, the console
 * text and the output buffer together. The parameterised test runs these 96 decodes once per
 * reconstruction path against the same table, which also holds the four paths equal to one
 * another. The records come from fixed seeds, so the digests depend on the order of sources and of
 * random draws as well as on the decoder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "card_photo.h"
#include "inverse_wavelet.h"
#include "photo_harness.h"
#include "photo_record.h"
#include "sha256.h"
#include "synthetic_photos.h"

namespace card_photo {
namespace {

using photo_kit::AssembledRecord;

struct Source {
    const char* name;
    std::function<AssembledRecord()> make;
};

// The position in this list picks the row of kPinnedDigests, so a source inserted or moved here
// needs its row moved with it.
const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = {
        {"WholePicture", [] { return photo_kit::AssembleRecord(photo_test::SampleRecordParts()); }},
        {"Ellipse", photo_test::EllipseRecord},
        {"Face2000", [] { return photo_kit::EncodePhoto(photo_test::FacePhoto(), 2000); }},
        {"Face450", [] { return photo_kit::EncodePhoto(photo_test::FacePhoto(), 450); }},
        {"Outline2000", [] { return photo_kit::EncodePhoto(photo_test::FaceInOutline(), 2000); }},
        {"Outline450", [] { return photo_kit::EncodePhoto(photo_test::FaceInOutline(), 450); }},
    };
    return sources;
}

// Raising this needs a new digest in each row as well: a row with too few strings still compiles
// and leaves null pointers at its end.
constexpr int kVariantsPerSource = 16;

// Advances the caller's seed modulo 2^32 and returns its upper 24 bits, because the low bits of
// such a generator repeat after very short cycles.
uint32_t NextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Variant 0 is the record itself; the others change descrambled payload bytes: a few top planes
// (the deep ones run many planes, the last ones are refused), then random bytes of one component
// segment, then random bytes of the shape segment.
AssembledRecord Variant(const AssembledRecord& source, int variant) {
    AssembledRecord record = source;
    // The multiplier is odd, so different variants start from different seeds, and a variant's
    // bytes do not depend on which variants ran before it.
    uint32_t seed = 0x2545F491u * static_cast<uint32_t>(variant + 1);
    static constexpr std::array<uint8_t, 5> kTopPlanes = {0, 12, 22, 30, 31};
    if (variant == 0) return record;
    if (variant <= static_cast<int>(kTopPlanes.size())) {
        // Variants 1 to 5 take the planes in order while the component cycles: variant 3 writes 22
        // to component 0 and variant 4 writes 30 to component 1. The byte written is the first of
        // the segment.
        const int m = variant % kComponents;
        photo_kit::WritePayloadByte(record, record.segment_offsets[m], kTopPlanes[variant - 1]);
        return record;
    }
    const bool in_shape = variant >= 12;
    const int changes = 1 + static_cast<int>(NextRandom(seed) % 3);
    // Draws happen in a fixed order, the position before the value; swapping or adding one would
    // change the records and so their digests. Two changes may hit the same offset, and then the
    // later one stands.
    for (int i = 0; i < changes; ++i) {
        int64_t offset;
        if (in_shape) {
            // Skips the segment's first byte, its marker, and reaches up to the last one. The
            // shape must be at least two bytes long, or the modulus is zero.
            offset = kShapeSegmentOffset + 1 + NextRandom(seed) % (source.shape_length - 1);
        } else {
            const int m = static_cast<int>(NextRandom(seed) % kComponents);
            offset = record.segment_offsets[m] + NextRandom(seed) % record.segment_lengths[m];
        }
        const uint8_t value = static_cast<uint8_t>(NextRandom(seed));
        photo_kit::WritePayloadByte(record, offset, value);
    }
    return record;
}

// Result, message and the whole output buffer (filled with a known byte first) in one digest.
std::string OutcomeDigest(PhotoWorkState& state, const photo_kit::PhotoRecord& record) {
    std::vector<uint8_t> out(kCardPhotoBmpSize, 0x5A);
    photo_test::CapturingConsole console;
    const int32_t result = DecodeCardPhotoWith(state, record.data(), out.data(), console);
    std::vector<uint8_t> outcome(4);
    std::memcpy(outcome.data(), &result, sizeof result);
    outcome.insert(outcome.end(), console.printed.begin(), console.printed.end());
    outcome.insert(outcome.end(), out.begin(), out.end());
    return photo_test::Sha256Hex(outcome.data(), outcome.size()).substr(0, 16);
}

// Frozen from the decoder before its passes were reworked for speed: every change to how the
// decoder works must keep each of these outcomes byte for byte. Rows: source, then variant.
const std::vector<std::array<const char*, kVariantsPerSource>> kPinnedDigests = {
    // WholePicture
    {"2d2be609800e46d8", "2aa0325a48534bd6", "41b1a470c405c8c8", "07320c334b8661c2", "9fb759673f245116",
     "0bc3cee2cf5aeaae", "9b92474feea01cc3", "802cf758a5daa845", "e1388be9df862cd9", "57b56968a3aa9c1e",
     "0bc3cee2cf5aeaae", "19028acd2e62f394", "2d2be609800e46d8", "2d2be609800e46d8", "2d2be609800e46d8",
     "2d2be609800e46d8"},
    // Ellipse
    {"83dcf9bc0756f2bc", "459369f9b8b84b72", "461bea0aebe4b177", "4ae74ab6807f380d", "1fee676c6ee282c7",
     "0bc3cee2cf5aeaae", "20cc1da8685a0d3a", "4ca054344bf458b0", "de511939a7d3be27", "a1dcc2dc1e9311df",
     "0bc3cee2cf5aeaae", "9b7091a703f6d608", "62295233672a2f83", "a2cb45b227624eed", "2d2be609800e46d8",
     "43ef26964a6132a1"},
    // Face2000
    {"f21eeade2ac9cc36", "922954fd94e5676e", "01179d5a971c9e42", "de9ae4733fb25e81", "3360ce146334fa77",
     "0bc3cee2cf5aeaae", "1879f0a3eab2dd46", "c6a7a53e63faffd0", "fdf19fd1c174f972", "802ad077327a5008",
     "dd7c560079d8530a", "c2fa7e3f3702869c", "f21eeade2ac9cc36", "f21eeade2ac9cc36", "f21eeade2ac9cc36",
     "f21eeade2ac9cc36"},
    // Face450
    {"44a301a2d52b5f10", "2399837d7b8b5c4e", "f30874763637c0b2", "1839cbf9a889ff33", "1604fd1f41471af1",
     "0bc3cee2cf5aeaae", "0723d768d5850456", "1d64243fe2a597d4", "b27454b3a1c7389d", "01fe3fb4f9c03959",
     "144f1289ad24b755", "11030a2d0a978efd", "44a301a2d52b5f10", "44a301a2d52b5f10", "44a301a2d52b5f10",
     "44a301a2d52b5f10"},
    // Outline2000
    {"1d676baeaa0017f0", "17b95a873169714c", "a944e87f0093f519", "8a26e8644b1f4b53", "de3675a6d3b16601",
     "0bc3cee2cf5aeaae", "f5f922999502d51a", "141bf795a1a5c541", "30add8da6c39d540", "48d653b360ffcb62",
     "506128433119cb45", "36091f317c4f6f02", "43ef26964a6132a1", "c7d529f7aff06a84", "43773393ac4326d7",
     "43ef26964a6132a1"},
    // Outline450
    {"a39cbaa713ae42b9", "8aba9e560139c876", "aa8f93a191ff7bd6", "ff2331c83e9788eb", "8edaf4c9251c1849",
     "0bc3cee2cf5aeaae", "82b1ea89c89a336c", "ef87a0ebab86a676", "8e802bd8df29e81f", "701145e08bb290bd",
     "847a87faf60a6c10", "495d1e65f82d7b93", "43ef26964a6132a1", "cd7d8c7ba9ce1737", "43773393ac4326d7",
     "43ef26964a6132a1"},
};

// Every path of the reconstruction: the SSE2 one that every processor runs and the AVX2 one where
// this processor has it, each in the 16-bit samples that most records take and in 32-bit ones.
struct ReconstructionPath {
    bool wide_lanes;
    bool short_samples;
};

class PinnedDecodes : public testing::TestWithParam<ReconstructionPath> {
protected:
    // The two switches live outside the fixture, so they are put back here, even when an assertion
    // has ended the test early; otherwise later tests in the process would run on the last path
    // chosen.
    void TearDown() override {
        AllowWideLanes(true);
        AllowShortSamples(true);
    }
};

TEST_P(PinnedDecodes, EveryVariantKeepsItsResultMessageAndBytes) {
    AllowWideLanes(GetParam().wide_lanes);
    AllowShortSamples(GetParam().short_samples);
    ASSERT_EQ(kPinnedDigests.size(), Sources().size());
    // One work state serves the 96 decodes in turn, refused records included, so data left over
    // from an earlier record can show up as a wrong digest.
    auto state = std::make_unique<PhotoWorkState>();
    for (std::size_t s = 0; s < Sources().size(); ++s) {
        const AssembledRecord source = Sources()[s].make();
        for (int v = 0; v < kVariantsPerSource; ++v) {
            SCOPED_TRACE(std::string(Sources()[s].name) + " variant " + std::to_string(v));
            EXPECT_EQ(OutcomeDigest(*state, Variant(source, v).bytes), kPinnedDigests[s][v]);
        }
    }
}

// The four values are named Sse2, WideWhereAvailable, Sse2In32Bits and WideWhereAvailableIn32Bits,
// in this order; the test framework requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Lanes, PinnedDecodes,
                         testing::Values(ReconstructionPath{false, true}, ReconstructionPath{true, true},
                                         ReconstructionPath{false, false}, ReconstructionPath{true, false}),
                         [](const testing::TestParamInfo<ReconstructionPath>& info) {
                             return std::string(info.param.wide_lanes ? "WideWhereAvailable" : "Sse2") +
                                    (info.param.short_samples ? "" : "In32Bits");
                         });

}  // namespace
}  // namespace card_photo
