// What each road of a card read leaves in the library's folder, file by file and byte by byte,
// what the photo library finds there when it is asked, and what the reader was asked.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "card_fixture.h"
#include "core/card_reading.h"

namespace vossik {
namespace {

using Files = std::map<std::string, std::string>;

enum class Read { kPlain, kFingerprint };

std::string Bytes(const std::array<unsigned char, kPhotoRecordBytes>& record) {
    return std::string(record.begin(), record.end());
}

std::string FakeBitmap(bool decodable) {
    std::string bmp(kPhotoBmpBytes, '\0');
    FakeDecoder(PhotoRecord(decodable).data(), reinterpret_cast<unsigned char*>(bmp.data()));
    return bmp;
}

const std::string kPlainLog =
    "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\nSDT_StartFindIDCard 1001 0\nSDT_SelectIDCard 1001 0\n"
    "SDT_ReadBaseMsg 1001 0\n";
const std::string kFingerprintLog =
    "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\nSDT_StartFindIDCard 1001 0\nSDT_SelectIDCard 1001 0\n"
    "SDT_ReadBaseFPMsg 1001 0\n";

struct FilesCase {
    const char* what;
    Read read;
    int active;
    CardTextRecord card;
    bool decodable;
    std::optional<int> getBmp;  // the photo library's answer; nothing: it has no GetBmp
    int result;
    bool photoLibraryAsked;
    Files files;  // what the folder holds afterwards
};

std::vector<FilesCase> Cases() {
    const std::string text = TypicalCardText();
    const std::string raw = TypicalCard().raw();
    const std::string photo = Bytes(PhotoRecord(true));
    const std::string rejected = Bytes(PhotoRecord(false));
    const std::string bmp = FakeBitmap(true);
    CardTextRecord shortStart = TypicalCard();
    shortStart.Set(kStart, u"2015");
    const std::string beforeValidity = text.substr(0, text.rfind("2015"));
    const std::string upToNation = "\r\n" + Gbk(u"女") + "\r\n\r\n";
    return {
        {"text form",
         Read::kPlain,
         0,
         TypicalCard(),
         true,
         1,
         1,
         false,
         {{"wz.txt", text}, {"zp.wlt", photo}, {"zp.bmp", bmp}}},
        {"raw form",
         Read::kPlain,
         1,
         TypicalCard(),
         true,
         1,
         1,
         false,
         {{"wz.txt", raw}, {"zp.wlt", photo}, {"zp.bmp", bmp}}},
        {"active 2 is the text form",
         Read::kPlain,
         2,
         TypicalCard(),
         true,
         1,
         1,
         false,
         {{"wz.txt", text}, {"zp.wlt", photo}, {"zp.bmp", bmp}}},
        {"text form, photo library makes the photo",
         Read::kPlain,
         0,
         TypicalCard(),
         false,
         1,
         1,
         true,
         {{"wz.txt", text}, {"zp.wlt", rejected}}},
        {"raw form, photo library makes the photo",
         Read::kPlain,
         1,
         TypicalCard(),
         false,
         1,
         1,
         true,
         {{"wz.txt", raw}, {"zp.wlt", rejected}}},
        {"raw form, photo library refuses",
         Read::kPlain,
         1,
         TypicalCard(),
         false,
         0,
         0,
         true,
         {{"wz.txt", raw}, {"zp.wlt", rejected}}},
        {"text form, photo library without GetBmp",
         Read::kPlain,
         0,
         TypicalCard(),
         false,
         std::nullopt,
         0,
         true,
         {{"wz.txt", text}, {"zp.wlt", rejected}}},
        {"short validity stops the text form",
         Read::kPlain,
         0,
         shortStart,
         true,
         1,
         0,
         false,
         {{"wz.txt", beforeValidity}}},
        {"short validity stops the raw form too",
         Read::kPlain,
         1,
         shortStart,
         true,
         1,
         0,
         false,
         {{"wz.txt", beforeValidity}}},
        {"all-zero record stops at the birth date",
         Read::kPlain,
         1,
         CardTextRecord(),
         true,
         1,
         0,
         false,
         {{"wz.txt", upToNation}}},
        {"fingerprint read",
         Read::kFingerprint,
         1,
         TypicalCard(),
         true,
         1,
         1,
         false,
         {{"wz.txt", text}, {"zp.wlt", photo}, {"zp.bmp", bmp}}},
        {"fingerprint read, photo library makes the photo",
         Read::kFingerprint,
         1,
         TypicalCard(),
         false,
         1,
         1,
         true,
         {{"wz.txt", text}, {"zp.wlt", rejected}}},
    };
}

TEST(OutputFiles, EachRoadLeavesExactlyItsFiles) {
    for (const FilesCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        CardOnReader lib(c.card, c.decodable);
        lib.host.getBmpAnswer = c.getBmp;
        const int result =
            c.read == Read::kPlain ? ReadContent(lib.context, c.active) : ReadFingerprintContent(lib.context);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lib.host.Files(), c.files);
        EXPECT_EQ(lib.reader.sim.Log(), c.read == Read::kPlain ? kPlainLog : kFingerprintLog);
        EXPECT_EQ(lib.host.getBmpCalls, c.photoLibraryAsked ? 1 : 0);
        // The photo library reads "zp.wlt" from the folder: it must already be there, whole.
        if (c.photoLibraryAsked) {
            EXPECT_EQ(lib.host.filesAtGetBmp, c.files);
        }
    }
}

TEST(OutputFiles, NextReadStartsFromAnEmptyFolder) {
    CardOnReader lib;
    ASSERT_EQ(ReadContent(lib.context, 1), 1);
    ASSERT_EQ(Authenticate(lib.context), 1);
    lib.reader.sim.SetPhoto(PhotoRecord(false).data());
    lib.host.getBmpAnswer = 0;
    EXPECT_EQ(ReadContent(lib.context, 0), 0);
    EXPECT_EQ(lib.host.Files(),
              (Files{{"wz.txt", TypicalCardText()}, {"zp.wlt", Bytes(PhotoRecord(false))}}));
    EXPECT_EQ(lib.host.filesAtGetBmp, lib.host.Files());
}

}  // namespace
}  // namespace vossik
