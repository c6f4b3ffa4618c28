/*
 * Decodes records made by the kit's own encoder and checks the resulting bitmaps. The
 * parameterised test encodes a synthetic face, decodes it, and compares it with both its source
 * and a frozen hash. The last test decodes through a reused work state to show that nothing left
 * in it reaches the output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "photo_harness.h"
#include "sha256.h"
#include "synthetic_photos.h"

namespace card_photo {
namespace {

struct PhotoCase {
    const char* name;
    // A function rather than a picture, so that a photo is only built when its test runs.
    photo_kit::SyntheticPhoto (*make)();
    uint32_t component_total;
    double mean_tolerance;
    int largest_tolerance;
    const char* sha256;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the name in place of the
// raw bytes of the case.
void PrintTo(const PhotoCase& c, std::ostream* os) { *os << c.name; }

// Kit-made records of a face at two byte budgets, whole picture and inside an outline. The frozen
// hashes keep the decoder's rounding from drifting; the tolerances say how close the pictures are.
class KitPhotos : public testing::TestWithParam<PhotoCase> {};

TEST_P(KitPhotos, DecodeCloseToTheSourceAndToTheFrozenBytes) {
    const PhotoCase& c = GetParam();
    const photo_kit::SyntheticPhoto photo = c.make();
    const photo_kit::AssembledRecord record = photo_kit::EncodePhoto(photo, c.component_total);
    auto state = std::make_unique<PhotoWorkState>();
    std::vector<uint8_t> bmp(38862);
    photo_test::CapturingConsole console;
    // An assertion that stops the test, since the comparisons below mean nothing without a decoded
    // picture; the console text tells why it failed.
    ASSERT_EQ(DecodeCardPhotoWith(*state, record.bytes.data(), bmp.data(), console), 1) << console.printed;
    const photo_test::PictureError error = photo_test::CompareWithSource(photo, bmp.data());
    EXPECT_LE(error.mean, c.mean_tolerance);
    EXPECT_LE(error.largest, c.largest_tolerance);
    // Fails on any changed byte, even where the picture stays within the tolerances.
    EXPECT_EQ(photo_test::Sha256Hex(bmp.data(), bmp.size()), c.sha256);
}

// A total of 2000 is more than the 1024 bytes of a record, so EncodePhoto lowers it to the room
// left. The names become part of the test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Faces, KitPhotos,
    testing::Values(PhotoCase{"FullRecord", photo_test::FacePhoto, 2000, 7.0, 128,
                              "d3fcc55fd396b3e40ef80fbf9d8e4d17fc2ad3876d89a52bef9750457107a6a4"},
                    PhotoCase{"HalfRecord", photo_test::FacePhoto, 450, 13.0, 128,
                              "376bcccf42bee7f96e01d179dc62b7f3e2b81e11ba3eeb8fccc293087a29e54d"},
                    PhotoCase{"OutlineFullRecord", photo_test::FaceInOutline, 2000, 5.0, 128,
                              "19ee7063a83b2af5e34ceb7568c8a352c2c9e0bdcf93705d75146892ebdba52a"},
                    PhotoCase{"OutlineHalfRecord", photo_test::FaceInOutline, 450, 8.0, 128,
                              "8caefd90dc72c3b4b96684bcc7b06f19bc37f3691561e93a3bd2978a282f8640"}),
    [](const testing::TestParamInfo<PhotoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace card_photo

namespace card_photo {
namespace {

std::vector<uint8_t> DecodeWith(PhotoWorkState& state, const photo_kit::AssembledRecord& record) {
    std::vector<uint8_t> bmp(38862);
    photo_test::CapturingConsole console;
    // A fatal assertion cannot be used in a function that returns a value, so after a failure the
    // buffer is still returned and compared.
    EXPECT_EQ(DecodeCardPhotoWith(state, record.bytes.data(), bmp.data(), console), 1);
    return bmp;
}

TEST(DecodeCardPhotoWith, GivesTheSameBytesWhateverTheStateHeldBefore) {
    const photo_kit::AssembledRecord a = photo_kit::EncodePhoto(photo_test::FacePhoto(), 450);
    const photo_kit::AssembledRecord b = photo_kit::EncodePhoto(photo_test::FaceInOutline(), 2000);
    auto fresh = std::make_unique<PhotoWorkState>();
    const std::vector<uint8_t> expected = DecodeWith(*fresh, a);

    auto state = std::make_unique<PhotoWorkState>();
    // Overwrites the members' initial values too, so the decoder has to set whatever it reads.
    // This requires a work state that may be filled bytewise, without members that own memory.
    std::memset(static_cast<void*>(state.get()), 0xC3, sizeof(PhotoWorkState));
    EXPECT_EQ(DecodeWith(*state, a), expected);
    // Leaves the state filled by a different picture; were the two outputs equal, the last check
    // would prove little.
    EXPECT_NE(DecodeWith(*state, b), expected);
    EXPECT_EQ(DecodeWith(*state, a), expected);
}

}  // namespace
}  // namespace card_photo
