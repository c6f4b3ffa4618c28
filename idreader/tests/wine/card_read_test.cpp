// Reading a card through the shipped library and the stand-ins, as an integrator's program does:
// the files beside the library and every field in GBK and Big5. Wine maps no simplified
// characters to traditional ones, so the card holds characters written alike in both.
#include <gtest/gtest.h>

#include <array>

#include "../card_text_record.h"
#include "../kit_photo_card.h"
#include "core/code_page.h"
#include "reader_folder.h"
#include "vossik.h"

namespace vossik::test {
namespace {

using Accessor = decltype(::GetPeopleName);

CardTextRecord CardAlikeInBothScripts() {
    CardTextRecord card;
    card.Set(kName, u"王中山")
        .Set(kSex, u"2")
        .Set(kNation, u"02")
        .Set(kBirth, u"19900215")
        .Set(kAddress, u"上海市中山路100")
        .Set(kIdNumber, u"31010119900215002X")
        .Set(kAuthority, u"上海市公安局")
        .Set(kStart, u"20200301")
        .Set(kEnd, u"20400301");
    return card;
}

std::string Gbk(const std::u16string& text) { return codepage::Ucs2ToGbk(text); }
std::string Big5(const std::u16string& text) { return codepage::Utf16ToBig5(text); }

std::string Repeated(const std::string& text, size_t times) {
    std::string repeated;
    for (size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

std::string Bytes(const photo_kit::PhotoRecord& record) { return std::string(record.begin(), record.end()); }

std::wstring OwnFolderName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("read-") + info->name();
    return std::wstring(name.begin(), name.end());
}

class ShippedCardRead : public ::testing::Test {
protected:
    explicit ShippedCardRead(std::vector<std::wstring> standins = kAllStandins)
        : folder(OwnFolderName(), standins), vossik(folder.path()) {}

    void SetUp() override {
        ASSERT_TRUE(vossik.loaded());
        ASSERT_TRUE(sdtapi.found() && wltrs.found());
        sdtapi.SetText(CardAlikeInBothScripts().data());
        sdtapi.SetPhoto(KitPhotoRecord().data());
        ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_InitComm)(1001), 1);
        ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_Authenticate)(), 1);
    }

    int ReadContent(int active) { return VOSSIK_EXPORT(vossik, ZEL_Read_Content)(active); }
    // A read of a card whose photo the library's own decoder rejects; what the decoder printed.
    std::string ReadRejectedPhoto(int& result) {
        sdtapi.SetPhoto(RejectedPhotoRecord().data());
        ::testing::internal::CaptureStdout();
        result = ReadContent(0);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string File(const wchar_t* name) const { return FileContents(folder.path() + name); }
    bool Exists(const wchar_t* name) const { return FileExists(folder.path() + name); }

    // Calls an accessor with a zero-filled buffer of `width` + 1 bytes and a canary behind it; the
    // text must leave zero bytes behind it up to the canary.
    std::string Field(const char* accessor, size_t width, int expectedLength) {
        std::string buffer(width + 1 + 4, '\0');
        std::fill(buffer.end() - 4, buffer.end(), '\xCC');
        int len = -1;
        EXPECT_EQ(vossik.Get<Accessor>(accessor)(buffer.data(), &len), 1) << accessor;
        EXPECT_EQ(len, expectedLength) << accessor;
        EXPECT_EQ(buffer.substr(width + 1), "\xCC\xCC\xCC\xCC") << accessor;
        const std::string text = buffer.c_str();
        EXPECT_LE(text.size(), width) << accessor;
        EXPECT_EQ(buffer.find_first_not_of('\0', text.size()), width + 1) << accessor;
        return text;
    }

    ReaderFolder folder;
    LoadedVossik vossik;
    SdtapiStandin sdtapi;
    WltrsStandin wltrs;
};

const std::u16string kText =
    u"王中山\r\n女\r\n蒙古\r\n1990-02-15\r\n上海市中山路100\r\n31010119900215002X\r\n上海市公安局\r\n"
    u"2020.03.01-2040.03.01\r\n";

TEST_F(ShippedCardRead, FilesBesideTheLibrary) {
    EXPECT_EQ(ReadContent(0), 1);
    EXPECT_EQ(File(L"wz.txt"), Gbk(kText));
    EXPECT_EQ(File(L"zp.wlt"), Bytes(KitPhotoRecord()));
    const std::string bmp = File(L"zp.bmp");
    EXPECT_EQ(Sha256Of(bmp), kKitPhotoBmpSha256);
    EXPECT_EQ(wltrs.Calls(), "");
}

TEST_F(ShippedCardRead, RejectedPhotoGoesToThePhotoLibrary) {
    int result = -1;
    EXPECT_EQ(ReadRejectedPhoto(result), HeaderMessage());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(File(L"wz.txt"), Gbk(kText));
    EXPECT_EQ(File(L"zp.wlt"), Bytes(RejectedPhotoRecord()));
    EXPECT_FALSE(Exists(L"zp.bmp"));  // the photo library would have made it
    const std::wstring wlt = folder.path() + L"\\zp.wlt";
    EXPECT_EQ(wltrs.Calls(), std::string(wlt.begin(), wlt.end()) + " 1\n");
}

TEST_F(ShippedCardRead, RawTextFormWithActiveOne) {
    EXPECT_EQ(ReadContent(1), 1);
    EXPECT_EQ(File(L"wz.txt"), CardAlikeInBothScripts().raw());
}

// Each road through the output files: what the folder holds afterwards, what the photo library
// found in "zp.wlt" when it was asked, and the reader calls, one read per road.
TEST_F(ShippedCardRead, EveryRoadLeavesItsFiles) {
    const std::string text = Gbk(kText);
    const std::string raw = CardAlikeInBothScripts().raw();
    const std::string rejected = Bytes(RejectedPhotoRecord());
    const struct {
        const char* what;
        int active;
        bool ownDecoderMakesThePhoto;
        std::string textFile;
    } roads[] = {
        {"text form", 0, true, text},
        {"raw form", 1, true, raw},
        {"text form, photo library", 0, false, text},
        {"raw form, photo library", 1, false, raw},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        sdtapi.SetPhoto(road.ownDecoderMakesThePhoto ? KitPhotoRecord().data()
                                                     : RejectedPhotoRecord().data());
        ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_Authenticate)(), 1);
        const std::string logBefore = sdtapi.Log();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(ReadContent(road.active), 1);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(sdtapi.Log().substr(logBefore.size()), "SDT_ReadBaseMsg 1001 0\n");
        EXPECT_EQ(File(L"wz.txt"), road.textFile);
        if (road.ownDecoderMakesThePhoto) {
            EXPECT_EQ(File(L"zp.wlt"), Bytes(KitPhotoRecord()));
            EXPECT_EQ(Sha256Of(File(L"zp.bmp")), kKitPhotoBmpSha256);
        } else {
            EXPECT_EQ(File(L"zp.wlt"), rejected);
            EXPECT_EQ(wltrs.PhotoFound(), rejected);
            EXPECT_FALSE(Exists(L"zp.bmp"));
        }
    }
    const std::wstring wlt = folder.path() + L"\\zp.wlt";
    const std::string call = std::string(wlt.begin(), wlt.end()) + " 1\n";
    EXPECT_EQ(wltrs.Calls(), call + call);
}

TEST_F(ShippedCardRead, EveryFieldInGbkAndBig5) {
    ASSERT_EQ(ReadContent(0), 1);
    struct FieldCase {
        const char* accessor;
        size_t width;
        int reportedLength;
        std::u16string text;  // UCS-2, converted to each export's code page below
        size_t padding;
    };
    const FieldCase fields[] = {
        {"GetPeopleName", 30, 30, u"王中山", 12},
        {"GetPeopleSex", 2, 2, u"女", 0},
        {"GetPeopleNation", 18, 4, u"蒙古", 0},
        {"GetPeopleBirthday", 16, 16, u"1990-02-15", 0},
        {"GetPeopleAddress", 70, 70, u"上海市中山路100", 26},
        {"GetPeopleIDCode", 36, 36, u"31010119900215002X", 0},
        {"GetDepartment", 30, 30, u"上海市公安局", 9},
        {"GetStartDate", 16, 16, u"2020.03.01", 0},
        {"GetEndDate", 16, 16, u"2040.03.01", 0},
    };
    for (const FieldCase& field : fields) {
        const std::string padding(field.padding, ' ');
        EXPECT_EQ(Field(field.accessor, field.width, field.reportedLength), Gbk(field.text) + padding)
            << field.accessor;
        const std::string big5Accessor = std::string(field.accessor) + "Big5";
        EXPECT_EQ(Field(big5Accessor.c_str(), field.width, field.reportedLength), Big5(field.text) + padding)
            << big5Accessor;
    }
    char samId[26] = {};
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_GetSAMIDBig5)(samId), 1);
    EXPECT_STREQ(samId, "05.01-12345678-0000012345");
}

// A card whose text the reader garbled: characters without a GBK form, lone surrogates, code
// page 936's one-byte characters (0x80, and 0xFF for U+F8F5) that take two bytes in Big5. Every
// field comes out in whole characters inside the caller's buffer, zero-filled behind the text.
TEST_F(ShippedCardRead, GarbledCardTextStaysWholeAndInsideTheCallersBuffers) {
    CardTextRecord card = CardAlikeInBothScripts();
    card.Set(kName, std::u16string(15, u'\x20AC'))
        .Set(kSex, u"\xFFFF")
        .Set(kNation,
             u"\xD800"
             u"1")
        .Set(kAddress, std::u16string(35, u'\xF8F5'))
        .Set(kAuthority, std::u16string(15, u'\xDC00'))
        .Set(kEnd, u"\xF8F5\x4E2D\x4E2D\x4E2D\x4E2D");  // a one-byte character, then 中中中中
    sdtapi.SetText(card.data());
    ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_Authenticate)(), 1);
    ASSERT_EQ(ReadContent(0), 1);
    const struct {
        const char* accessor;
        size_t width;
        int length;
        std::string gbk;
        std::string big5;
    } fields[] = {
        {"GetPeopleName", 30, 30, std::string(15, '\x80'), Repeated("\xA3\xE1", 15)},
        {"GetPeopleSex", 2, 2, Gbk(u"女"), Big5(u"女")},
        {"GetPeopleAddress", 70, 70, std::string(35, '\xFF'), Repeated("? ", 35)},
        {"GetDepartment", 30, 30, std::string(15, '?'), std::string(15, '?')},
        // Eight bytes hold the one-byte character and three of the four: no half character.
        {"GetEndDate", 16, 16, std::string("\xFF").append(Gbk(u"中中中")),
         std::string("? ").append(Big5(u"中中中"))},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(Field(field.accessor, field.width, field.length), field.gbk) << field.accessor;
        const std::string big5Accessor = std::string(field.accessor) + "Big5";
        EXPECT_EQ(Field(big5Accessor.c_str(), field.width, field.length), field.big5) << big5Accessor;
    }
    EXPECT_EQ(Field("GetPeopleNation", 18, 0), "");
    EXPECT_EQ(Field("GetPeopleNationBig5", 18, 4), "");
}

TEST_F(ShippedCardRead, PhotoLibraryRefusingFailsTheRead) {
    wltrs.SetAnswer(0);
    int result = -1;
    ReadRejectedPhoto(result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(File(L"wz.txt"), Gbk(kText));
    EXPECT_TRUE(Exists(L"zp.wlt"));
    EXPECT_FALSE(Exists(L"zp.bmp"));
    EXPECT_EQ(Field("GetPeopleIDCode", 36, 36), "31010119900215002X");
}

TEST_F(ShippedCardRead, SecondPlainReadNeedsAFreshAuthenticate) {
    ASSERT_EQ(ReadContent(0), 1);
    EXPECT_EQ(ReadContent(0), 0);
    char name[31] = {};
    int len = -1;
    EXPECT_EQ(VOSSIK_EXPORT(vossik, GetPeopleName)(name, &len), 0);
    EXPECT_EQ(len, 0);
}

TEST_F(ShippedCardRead, ReaderFailureLeavesNoFiles) {
    ASSERT_EQ(ReadContent(0), 1);
    ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_Authenticate)(), 1);
    ASSERT_TRUE(sdtapi.SetAnswer("SDT_ReadBaseMsg", 0x41));
    EXPECT_EQ(ReadContent(0), 0);
    EXPECT_FALSE(Exists(L"wz.txt"));
    EXPECT_FALSE(Exists(L"zp.wlt"));
}

TEST_F(ShippedCardRead, Fingerprint) {
    std::array<unsigned char, kFingerprintRecordBytes> print{};
    for (size_t i = 0; i < print.size(); ++i) print[i] = static_cast<unsigned char>(i + 5);
    sdtapi.SetFingerprint(print.data(), 700);
    sdtapi.SetSpill(2000);
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_Read_FPContent)(), 1);
    std::array<unsigned char, kFingerprintRecordBytes> out{};
    int len = 0;
    EXPECT_EQ(VOSSIK_EXPORT(vossik, GetFPDate)(out.data(), &len), 1);
    EXPECT_EQ(len, 700);
    EXPECT_TRUE(std::equal(print.begin(), print.begin() + 700, out.begin()));
    out.fill(0);
    unsigned msgLen = 0;
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_ReadFPMsg)(out.data(), &msgLen), 1);
    EXPECT_EQ(msgLen, 700u);
    EXPECT_EQ(out[699], print[699]);
    sdtapi.SetReportedLengths(256, 1024, 5000);
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_Read_FPContent)(), 1);
    EXPECT_EQ(VOSSIK_EXPORT(vossik, GetFPDate)(out.data(), &len), 0);
    EXPECT_EQ(len, 0);
}

TEST_F(ShippedCardRead, NullPointersGiveZero) {
    ASSERT_EQ(ReadContent(0), 1);
    int len = 0;
    char out[80] = {};
    for (const char* accessor : {"GetPeopleName", "GetPeopleSex", "GetPeopleNation", "GetEndDate",
                                 "GetPeopleNameBig5", "GetPeopleNationBig5", "GetEndDateBig5"}) {
        EXPECT_EQ(vossik.Get<Accessor>(accessor)(nullptr, &len), 0) << accessor;
        EXPECT_EQ(vossik.Get<Accessor>(accessor)(out, nullptr), 0) << accessor;
    }
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_GetSAMIDBig5)(nullptr), 0);
    EXPECT_EQ(VOSSIK_EXPORT(vossik, GetFPDate)(nullptr, &len), 0);
    EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_ReadFPMsg)(nullptr, nullptr), 0);
}

class ShippedCardReadWithoutGetBmp : public ShippedCardRead {
protected:
    ShippedCardReadWithoutGetBmp()
        : ShippedCardRead({L"sdtapi.dll", L"UnPack.dll", L"variants\\wltrs-without-GetBmp\\WltRS.dll"}) {}
};

TEST_F(ShippedCardReadWithoutGetBmp, RejectedPhotoWithoutGetBmpFailsTheRead) {
    int result = -1;
    ReadRejectedPhoto(result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(File(L"wz.txt"), Gbk(kText));
    EXPECT_TRUE(Exists(L"zp.wlt"));
    EXPECT_FALSE(Exists(L"zp.bmp"));
}

// Files go into any folder; the photo library, which takes an 8-bit path, cannot be handed one
// that the ANSI code page (here 1252) cannot spell, so only a photo the own decoder makes succeeds.
TEST(ShippedCardReadChineseFolder, OnlyTheOwnDecoderCanMakeThePhoto) {
    ReaderFolder folder(L"read-\u8bfb\u5361", kAllStandins);  // 读卡
    LoadedVossik vossik(folder.path());
    ASSERT_TRUE(vossik.loaded());
    SdtapiStandin sdtapi;
    sdtapi.SetText(CardAlikeInBothScripts().data());
    const auto read = [&](const photo_kit::PhotoRecord& photo) {
        sdtapi.SetPhoto(photo.data());
        EXPECT_EQ(VOSSIK_EXPORT(vossik, ZEL_Authenticate)(), 1);
        return VOSSIK_EXPORT(vossik, ZEL_Read_Content)(0);
    };
    ASSERT_EQ(VOSSIK_EXPORT(vossik, ZEL_InitComm)(1001), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(read(RejectedPhotoRecord()), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(FileContents(folder.path() + L"wz.txt"), Gbk(kText));
    EXPECT_TRUE(FileExists(folder.path() + L"zp.wlt"));
    EXPECT_FALSE(FileExists(folder.path() + L"zp.bmp"));
    EXPECT_EQ(WltrsStandin().Calls(), "");

    EXPECT_EQ(read(KitPhotoRecord()), 1);
    const std::string bmp = FileContents(folder.path() + L"zp.bmp");
    EXPECT_EQ(Sha256Of(bmp), kKitPhotoBmpSha256);
}

}  // namespace
}  // namespace vossik::test
