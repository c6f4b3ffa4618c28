/*
 * Reads cards from a simulated reader and checks three results against each other: the files in
 * the output folder, the stored GBK fields and the connection flags. CardOnReader opens the port
 * and selects the card, so a test can read at once. A successful plain read drops that selection,
 * so a further read needs Authenticate first, while a fingerprint read keeps it. Photos go through
 * a fake decoder unless the OwnDecoder fixture puts in the library's own; the Fingerprint fixture
 * adds a print of 512 bytes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../kit_photo_card.h"
#include "card_fixture.h"
#include "card_photo.h"
#include "core/card_reading.h"
#include "core/field_accessors.h"

namespace vossik {
namespace {

const std::string kTypicalText = TypicalCardText();

std::string StoredOf(const CardOnReader& lib, Field field) { return lib.context.card.gbk[field]; }

TEST(CardReading, TypicalCardGivesTheTextFormAndThePhotoFiles) {
    CardOnReader lib;
    EXPECT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_EQ(lib.host.Contents("wz.txt"), kTypicalText);
    const auto photo = PhotoRecord(true);
    EXPECT_EQ(lib.host.Contents("zp.wlt"), std::string(photo.begin(), photo.end()));
    std::string bmp(kPhotoBmpBytes, '\0');
    FakeDecoder(photo.data(), reinterpret_cast<unsigned char*>(bmp.data()));
    EXPECT_EQ(lib.host.Contents("zp.bmp"), bmp);
    EXPECT_EQ(lib.host.getBmpCalls, 0);
}

TEST(CardReading, StoredCopiesKeepPaddingAndTakeTheDateSeparators) {
    CardOnReader lib;
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    // Three characters of two GBK bytes each plus twelve spaces: the 15 characters of the field
    // become 18 bytes.
    EXPECT_EQ(StoredOf(lib, kName), Gbk(u"陈龙飞") + std::string(12, ' '));
    EXPECT_EQ(StoredOf(lib, kSex), "1");
    EXPECT_EQ(StoredOf(lib, kNation), "01");
    EXPECT_EQ(StoredOf(lib, kBirth), "1980-01-01");
    EXPECT_EQ(StoredOf(lib, kIdNumber), "11010119800101001X");
    EXPECT_EQ(StoredOf(lib, kStart), "2015.01.01");
    EXPECT_EQ(StoredOf(lib, kEnd), "2035.01.01");
    EXPECT_TRUE(lib.context.state.contentRead);
    // The read used up the selection, while contentRead stays set for the accessors.
    EXPECT_FALSE(lib.context.state.cardSelected);
}

TEST(CardReading, EndDateInChineseCharactersStaysText) {
    CardTextRecord card = TypicalCard();
    card.Set(kEnd, u"长期");
    CardOnReader lib(card);
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    const std::string text = lib.host.Contents("wz.txt");
    // The search starts at size - 3 to step over the closing CR LF at size - 2; it finds the line
    // end before it, and the last line begins two bytes later.
    EXPECT_EQ(text.substr(text.rfind("\r\n", text.size() - 3) + 2), Gbk(u"2015.01.01-长期") + "\r\n");
    // The stored copy is eight bytes long: four for the two characters and four spaces, fewer than
    // the six that pad the field on the card.
    EXPECT_EQ(StoredOf(lib, kEnd), Gbk(u"长期") + "    ");
    EXPECT_EQ(StoredOf(lib, kStart), "2015.01.01");
}

TEST(CardReading, ShortNamePaddedWithSpaces) {
    CardTextRecord card = TypicalCard();
    card.Set(kName, u"王芳");
    CardOnReader lib(card);
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_EQ(lib.host.Contents("wz.txt").substr(0, 6), Gbk(u"王芳") + "\r\n");
    // Two characters make four bytes and the 13 padding spaces stay, so the stored name has 17
    // bytes although its line in the file has lost them.
    EXPECT_EQ(StoredOf(lib, kName).size(), 17u);
}

TEST(CardReading, AllZeroRecordStopsAtTheBirthDate) {
    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    CardOnReader lib{CardTextRecord()};
    EXPECT_EQ(ReadContent(lib.context, 0), 0);
    // Three lines come out before the stop: an empty name, the sex line, which is 女 for anything
    // but "1", and an empty nation. The birth date is too short to be written, and the photo files
    // are not reached.
    EXPECT_EQ(lib.host.Contents("wz.txt"), "\r\n" + Gbk(u"女") + "\r\n\r\n");
    EXPECT_FALSE(lib.host.Exists("zp.wlt"));
    EXPECT_FALSE(lib.host.Exists("zp.bmp"));
    // Set although the read returned 0: the flag says that the record arrived, not that every step
    // after it succeeded.
    EXPECT_TRUE(lib.context.state.contentRead);
}

TEST(CardReading, ValidityTooShortStopsBeforeTheLastLine) {
    CardTextRecord card = TypicalCard();
    card.Set(kStart, u"2015");
    CardOnReader lib(card);
    EXPECT_EQ(ReadContent(lib.context, 0), 0);
    // "2015" occurs only at the start of the validity line, so this keeps the seven lines before
    // it.
    EXPECT_EQ(lib.host.Contents("wz.txt"), kTypicalText.substr(0, kTypicalText.rfind("2015")));
    EXPECT_EQ(StoredOf(lib, kBirth), "1980-01-01");
    // The end date keeps its plain eight digits because the separators are not put in when the
    // start date is too short.
    EXPECT_EQ(StoredOf(lib, kEnd), "20350101");
}

TEST(CardReading, ActiveOneWritesTheRawRecordOtherValuesTheText) {
    for (int active : {0, 1, 2, -1}) {
        // A new library for each value, since a successful read deselects the card.
        CardOnReader lib;
        ASSERT_EQ(ReadContent(lib.context, active), 1) << active;
        EXPECT_EQ(lib.host.Contents("wz.txt"), active == 1 ? TypicalCard().raw() : kTypicalText) << active;
    }
}

TEST(CardReading, SexIsMaleOnlyForTheWholeUnitOne) {
    // U+0131 has the low byte 0x31 of "1", and U+3131 has it in both bytes, so a comparison of one
    // byte would wrongly give 男 for them.
    const std::pair<std::u16string, std::u16string> kCases[] = {
        {u"1", u"男"}, {u"2", u"女"}, {u"0", u"女"}, {u"\u0131", u"女"}, {u"\u3131", u"女"}};
    for (const auto& [code, line] : kCases) {
        CardTextRecord card = TypicalCard();
        card.Set(kSex, code);
        CardOnReader lib(card);
        ASSERT_EQ(ReadContent(lib.context, 0), 1);
        const std::string text = lib.host.Contents("wz.txt");
        const size_t second = text.find("\r\n") + 2;
        EXPECT_EQ(text.substr(second, text.find("\r\n", second) - second), Gbk(line)) << int(code[0]);
    }
}

TEST(CardReading, NationLineForEachCodeClass) {
    // Codes without a name, such as 00, 57, 99 or letters, give an empty line, and the read still
    // succeeds.
    const std::pair<std::u16string, std::u16string> kCases[] = {
        {u"01", u"汉"}, {u"56", u"基诺"}, {u"97", u"其他"}, {u"98", u"外国血统中国籍人士"},
        {u"00", u""},   {u"57", u""},     {u"99", u""},     {u"AB", u""}};
    for (const auto& [code, name] : kCases) {
        CardTextRecord card = TypicalCard();
        card.Set(kNation, code);
        CardOnReader lib(card);
        ASSERT_EQ(ReadContent(lib.context, 0), 1);
        const std::string text = lib.host.Contents("wz.txt");
        // The inner search finds the end of the first line, the outer one the end of the second;
        // each + 2 steps over a CR LF. For an empty nation the next CR LF stands right at this
        // position, which gives a length of 0.
        const size_t third = text.find("\r\n", text.find("\r\n") + 2) + 2;
        EXPECT_EQ(text.substr(third, text.find("\r\n", third) - third), Gbk(name));
    }
}

TEST(CardReading, RejectedPhotoGoesToThePhotoLibrary) {
    // Only the answer 1 counts as success; 2 fails just like 0 or no answer. In all four cases the
    // text, the raw photo and contentRead are kept, so a result of 0 does not mean that nothing
    // was read.
    const struct {
        std::optional<int> getBmp;
        int result;
    } kCases[] = {{1, 1}, {0, 0}, {2, 0}, {std::nullopt, 0}};
    for (const auto& c : kCases) {
        CardOnReader lib(TypicalCard(), false);
        lib.host.getBmpAnswer = c.getBmp;
        EXPECT_EQ(ReadContent(lib.context, 0), c.result);
        EXPECT_EQ(lib.host.getBmpCalls, 1);
        EXPECT_EQ(lib.host.Contents("wz.txt"), kTypicalText);
        EXPECT_EQ(lib.host.Contents("zp.wlt").size(), kPhotoRecordBytes);
        EXPECT_FALSE(lib.host.Exists("zp.bmp"));
        EXPECT_TRUE(lib.context.state.contentRead);
    }
}

TEST(CardReading, WithoutAnOwnDecoderEveryPhotoGoesToThePhotoLibrary) {
    CardOnReader lib;
    // The photo itself would pass the fake decoder, so the call to the photo library comes from
    // the missing decoder alone.
    lib.context.decodePhoto = nullptr;
    EXPECT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_EQ(lib.host.getBmpCalls, 1);
    EXPECT_FALSE(lib.host.Exists("zp.bmp"));
}

// The library's own decoder behind the seam, on records of the encoder kit.
class OwnDecoder : public ::testing::Test {
protected:
    CardOnReader lib;

    // Replaces the photo and the decoder that the CardOnReader constructor set, then reads with
    // standard output captured, so that tests can check the decoder's messages as well as the
    // result.
    int Read(const photo_kit::PhotoRecord& photo) {
        lib.reader.sim.SetPhoto(photo.data());
        lib.context.decodePhoto = DecodeCardPhoto;
        ::testing::internal::CaptureStdout();
        const int result = ReadContent(lib.context, 0);
        // Ends the capture, which must happen before another one starts: GoogleTest allows one at
        // a time.
        printed = ::testing::internal::GetCapturedStdout();
        return result;
    }
    std::string printed;
};

TEST_F(OwnDecoder, KitRecordGivesTheDecodersImage) {
    const photo_kit::PhotoRecord photo = KitPhotoRecord();
    EXPECT_EQ(Read(photo), 1);
    std::string bmp(kPhotoBmpBytes, '\0');
    ASSERT_EQ(DecodeCardPhoto(photo.data(), reinterpret_cast<uint8_t*>(bmp.data())), 1);
    const std::string written = lib.host.Contents("zp.bmp");
    EXPECT_EQ(written, bmp);
    // The comparison above would still pass if the decoder's output changed, since both sides come
    // from it; the fixed hash catches that.
    EXPECT_EQ(Sha256Of(written), kKitPhotoBmpSha256);
    EXPECT_EQ(lib.host.Contents("zp.wlt"), std::string(photo.begin(), photo.end()));
    EXPECT_EQ(lib.host.getBmpCalls, 0);
    EXPECT_EQ(printed, "");
}

TEST_F(OwnDecoder, RejectedRecordGoesToThePhotoLibraryAfterOneMessage) {
    const photo_kit::PhotoRecord photo = RejectedPhotoRecord();
    EXPECT_EQ(Read(photo), 1);
    // Equality, not a search: the message must appear once and with nothing around it.
    EXPECT_EQ(printed, HeaderMessage());
    EXPECT_EQ(lib.host.getBmpCalls, 1);
    EXPECT_FALSE(lib.host.Exists("zp.bmp"));
    EXPECT_EQ(lib.host.Contents("zp.wlt"), std::string(photo.begin(), photo.end()));
}

TEST(CardReading, FailedReaderLeavesNoStaleFilesAndEmptyFields) {
    CardOnReader lib;
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    // The plain read deselected the card. Without this call the next read would be refused for
    // that reason and the reader's failure would go untested.
    ASSERT_EQ(Authenticate(lib.context), 1);
    lib.reader.sim.SetAnswer("SDT_ReadBaseMsg", 0x41);
    EXPECT_EQ(ReadContent(lib.context, 0), 0);
    // The first read had created all three files, so their absence shows that a failed read
    // removes the old output.
    for (const char* file : {"wz.txt", "zp.wlt", "zp.bmp"}) EXPECT_FALSE(lib.host.Exists(file)) << file;
    for (const std::string& field : lib.context.card.gbk) EXPECT_EQ(field, "");
    EXPECT_FALSE(lib.context.state.contentRead);
}

// Unlike a failed read, a refused one leaves the old fields and files in place. It clears only
// contentRead, and that is enough to make the accessor return 0.
TEST(CardReading, RefusedReadKeepsThePreviousFields) {
    CardOnReader lib;
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_EQ(ReadContent(lib.context, 0), 0);  // the card must be selected again
    EXPECT_FALSE(lib.context.state.contentRead);
    EXPECT_EQ(StoredOf(lib, kIdNumber), "11010119800101001X");
    EXPECT_TRUE(lib.host.Exists("wz.txt"));
    char out[31] = {};
    int len = -1;
    EXPECT_EQ(GetFieldGbk(lib.context, kName, out, &len), 0);
}

TEST(CardReading, ClosedPortRefusesTheRead) {
    CardOnReader lib;
    CloseComm(lib.context);
    EXPECT_EQ(ReadContent(lib.context, 0), 0);
    EXPECT_EQ(ReadFingerprintContent(lib.context), 0);
    // This prefix covers both SDT_ReadBaseMsg and SDT_ReadBaseFPMsg, so one search shows that
    // neither call reached the reader.
    EXPECT_EQ(lib.reader.sim.Log().find("SDT_ReadBase"), std::string::npos);
}

TEST(CardReading, FieldsAreConvertedWhenTheTextFileCannotBeCreated) {
    CardOnReader lib;
    const std::filesystem::path blocker = lib.host.OutputFolder() / "wz.txt";
    // A folder takes the place of the file, so it cannot be opened for writing; the entry inside
    // keeps it from being removed as an empty folder.
    std::filesystem::create_directories(blocker / "inside");
    EXPECT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_EQ(StoredOf(lib, kName), Gbk(u"陈龙飞") + std::string(12, ' '));
    EXPECT_EQ(StoredOf(lib, kBirth), "1980-01-01");
    EXPECT_TRUE(lib.host.Exists("zp.bmp"));
}

TEST(CardReading, ShortDateWithoutTheTextFileStillReadsThePhoto) {
    CardOnReader lib{CardTextRecord()};
    std::filesystem::create_directories(lib.host.OutputFolder() / "wz.txt" / "inside");
    // The same all-zero record returns 0 when the text file can be written; here the short birth
    // date does not stop the read.
    EXPECT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_TRUE(lib.host.Exists("zp.bmp"));
    EXPECT_EQ(lib.context.card.gbk[kSex], "");
}

TEST(CardReading, RecordsAreCutToTheirSizesWhateverTheReaderWrites) {
    CardOnReader lib;
    lib.reader.sim.SetSpill(3000);
    lib.reader.sim.SetReportedLengths(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    // The raw form is chosen because its file shows the exact number of bytes taken from the text
    // record.
    EXPECT_EQ(ReadContent(lib.context, 1), 1);
    EXPECT_EQ(lib.host.Contents("wz.txt"), TypicalCard().raw());
    EXPECT_EQ(lib.host.Contents("zp.wlt").size(), kPhotoRecordBytes);
}

class Fingerprint : public ::testing::Test {
protected:
    CardOnReader lib;
    std::array<unsigned char, kFingerprintRecordBytes> print{};

    void SetUp() override {
        // Neighbouring bytes differ by 13, so a copy that starts at the wrong offset does not
        // match.
        for (size_t i = 0; i < print.size(); ++i) print[i] = static_cast<unsigned char>(i * 13 + 1);
        lib.reader.sim.SetFingerprint(print.data(), 512);
    }
    int GetFp(std::array<unsigned char, kFingerprintRecordBytes>& out, int& len) {
        // The fill value shows which bytes the call wrote.
        out.fill(0xCC);
        return GetFingerprint(lib.context, out.data(), &len);
    }
};

TEST_F(Fingerprint, ReadKeepsTheRecordAndTheCardStaysSelected) {
    EXPECT_EQ(ReadFingerprintContent(lib.context), 1);
    EXPECT_TRUE(lib.context.state.cardSelected);
    // Succeeds without a new Authenticate because a fingerprint read keeps the selection.
    EXPECT_EQ(ReadFingerprintContent(lib.context), 1);
    std::array<unsigned char, kFingerprintRecordBytes> out;
    int len = 0;
    EXPECT_EQ(GetFp(out, len), 1);
    EXPECT_EQ(len, 512);
    EXPECT_TRUE(std::equal(print.begin(), print.begin() + 512, out.begin()));
    // On success only the 512 reported bytes are written and the rest of the caller's buffer is
    // left as it was.
    EXPECT_EQ(out[512], 0xCC);
    EXPECT_EQ(lib.host.Contents("wz.txt"), kTypicalText);
}

TEST_F(Fingerprint, LengthZeroOrBeyondTheRecordMeansNoFingerprint) {
    // 1025 is one more than the record holds, and 0xFFFFFFFF would be -1 as a signed number. The
    // read itself still returns 1; only the print counts as absent.
    for (uint32_t reported : {0u, 1025u, 0xFFFFFFFFu}) {
        CardOnReader fresh;
        fresh.reader.sim.SetFingerprint(print.data(), 1024);
        fresh.reader.sim.SetReportedLengths(256, 1024, reported);
        fresh.reader.sim.SetSpill(2000);
        EXPECT_EQ(ReadFingerprintContent(fresh.context), 1) << reported;
        EXPECT_FALSE(fresh.context.state.fingerprintPresent);
        std::array<unsigned char, kFingerprintRecordBytes> out;
        int len = -1;
        EXPECT_EQ(GetFingerprint(fresh.context, out.data(), &len), 0);
        EXPECT_EQ(len, 0);
        // The two calls differ on failure: GetFingerprint sets the length to 0,
        // ReadFingerprintMessage leaves the caller's value alone, here the 7.
        unsigned msgLen = 7;
        EXPECT_EQ(ReadFingerprintMessage(fresh.context, out.data(), &msgLen), 0);
        EXPECT_EQ(msgLen, 7u);
    }
}

TEST_F(Fingerprint, FailedReadClearsThePreviousPrint) {
    ASSERT_EQ(ReadFingerprintContent(lib.context), 1);
    lib.reader.sim.SetAnswer("SDT_ReadBaseFPMsg", 0x41);
    EXPECT_EQ(ReadFingerprintContent(lib.context), 0);
    std::array<unsigned char, kFingerprintRecordBytes> out;
    int len = -1;
    EXPECT_EQ(GetFp(out, len), 0);
    EXPECT_EQ(len, 0);
    // Without a print the whole buffer is zeroed, not just left unfilled.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned char b) { return b == 0; }));
}

TEST_F(Fingerprint, PlainReadLeavesTheFingerprintAlone) {
    ASSERT_EQ(ReadFingerprintContent(lib.context), 1);
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_TRUE(lib.context.state.fingerprintPresent);
    EXPECT_EQ(ReadContent(lib.context, 0), 0);  // not selected: ContentRead cleared
    char name[31] = {};
    int len = 0;
    EXPECT_EQ(GetFieldGbk(lib.context, kName, name, &len), 1);  // the fingerprint keeps the GBK gate open
    // The Big5 accessor is not kept open by the print, so it fails once contentRead is cleared.
    EXPECT_EQ(GetFieldBig5(lib.context, kName, name, &len), 0);
}

TEST_F(Fingerprint, MessageHandsTheRecordStraightOut) {
    std::array<unsigned char, kFingerprintRecordBytes> out{};
    unsigned len = 0;
    EXPECT_EQ(ReadFingerprintMessage(lib.context, out.data(), &len), 1);
    EXPECT_EQ(len, 512u);
    EXPECT_TRUE(std::equal(print.begin(), print.begin() + 512, out.begin()));
    // The message fills only the caller's buffer: no print is stored, and no text file is written.
    EXPECT_FALSE(lib.context.state.fingerprintPresent);
    EXPECT_FALSE(lib.host.Exists("wz.txt"));
}

TEST_F(Fingerprint, MessageNeedsAnOpenPortAndASelectedCard) {
    std::array<unsigned char, kFingerprintRecordBytes> out{};
    unsigned len = 9;
    // Covers the two conditions one at a time: this library has an open port but no selected card,
    // while the fixture's had its card selected before the port was closed.
    SimulatedLibrary unselected;
    InitComm(unselected.context, 1001);
    EXPECT_EQ(ReadFingerprintMessage(unselected.context, out.data(), &len), 0);
    CloseComm(lib.context);
    EXPECT_EQ(ReadFingerprintMessage(lib.context, out.data(), &len), 0);
    EXPECT_EQ(len, 9u);
    EXPECT_EQ(lib.reader.sim.Log().find("SDT_ReadBaseFPMsg"), std::string::npos);
}

// The read rows of the lifecycle.
TEST(CardReading, LifecycleOfTheReads) {
    CardOnReader lib;
    // A reference, so each check below sees the flags as the latest call left them.
    ConnectionState& s = lib.context.state;
    lib.reader.sim.SetFingerprint(reinterpret_cast<const uint8_t*>("print"), 5);
    ASSERT_EQ(ReadFingerprintContent(lib.context), 1);
    EXPECT_TRUE(s.portOpen && s.cardSelected && s.contentRead && s.fingerprintPresent);
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    EXPECT_TRUE(s.portOpen && !s.cardSelected && s.contentRead && s.fingerprintPresent);
    ASSERT_EQ(Authenticate(lib.context), 1);
    // An empty print makes the next read clear fingerprintPresent, while contentRead is set as
    // before.
    lib.reader.sim.SetFingerprint(nullptr, 0);
    ASSERT_EQ(ReadFingerprintContent(lib.context), 1);
    EXPECT_TRUE(s.portOpen && s.cardSelected && s.contentRead && !s.fingerprintPresent);
}

}  // namespace
}  // namespace vossik
