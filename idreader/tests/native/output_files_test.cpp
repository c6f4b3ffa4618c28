// What each road of a card read leaves in the library's folder, file by file and byte by byte,
// how often each file was written, what the photo library finds there when it is asked, and what
// the reader was asked.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "core/card_reading.h"

namespace vossik {
namespace {

using Files = std::map<std::string, std::string>;

enum class Read { kPlain, kFingerprint };

// The file system's own account of the folder: "write <name>" each time a file that was open for
// writing is closed, "delete <name>" each time one is removed.
class FolderEvents {
public:
    explicit FolderEvents(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_DELETE);
    }
    ~FolderEvents() { close(fd_); }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool watching() const { return fd_ >= 0; }

    // The events since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                events.push_back(std::string(event->mask & IN_DELETE ? "delete " : "write ") + event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int fd_;
};

// Each file of the folder written once, in the order "wz.txt", "zp.wlt", "zp.bmp".
std::vector<std::string> WrittenOnce(const Files& files) {
    std::vector<std::string> writes;
    for (const char* name : {"wz.txt", "zp.wlt", "zp.bmp"}) {
        if (files.count(name)) writes.push_back(std::string("write ") + name);
    }
    return writes;
}

std::string Bytes(const std::array<unsigned char, kPhotoRecordBytes>& record) {
    return std::string(record.begin(), record.end());
}

// The image the fake decoder makes of the decodable photo record.
std::string FakeBitmap() {
    std::string bmp(kPhotoBmpBytes, '\0');
    FakeDecoder(PhotoRecord(true).data(), reinterpret_cast<unsigned char*>(bmp.data()));
    return bmp;
}

const std::string kPlainLog =
    "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\nSDT_StartFindIDCard 1001 0\nSDT_SelectIDCard 1001 0\n"
    "SDT_ReadBaseMsg 1001 0\n";
const std::string kFingerprintLog =
    "SDT_OpenPort 1001 0\nSDT_GetSAMID 1001 0\nSDT_StartFindIDCard 1001 0\nSDT_SelectIDCard 1001 0\n"
    "SDT_ReadBaseFPMsg 1001 0\n";

// Who makes "zp.bmp": the own decoder, or the photo library with its answer.
enum class Photo { kOwnDecoder, kLibraryMakesIt, kLibraryRefuses, kLibraryWithoutGetBmp };

struct FilesCase {
    const char* what;
    Read read;
    int active;  // the fingerprint read has no raw form
    CardTextRecord card;
    Photo photo;
    int result;
    Files files;  // what the folder holds afterwards
};

std::vector<FilesCase> Cases() {
    const std::string text = TypicalCardText();
    const std::string raw = TypicalCard().raw();
    const Files decoded = {{"zp.wlt", Bytes(PhotoRecord(true))}, {"zp.bmp", FakeBitmap()}};
    const Files handedOver = {{"zp.wlt", Bytes(PhotoRecord(false))}};
    const auto with = [](Files files, const std::string& textFile) {
        files["wz.txt"] = textFile;
        return files;
    };
    CardTextRecord shortStart = TypicalCard();
    shortStart.Set(kStart, u"2015");
    const Files beforeValidity = {{"wz.txt", text.substr(0, text.rfind("2015"))}};
    const Files upToNation = {{"wz.txt", "\r\n" + Gbk(u"女") + "\r\n\r\n"}};
    const CardTextRecord card = TypicalCard();
    return {
        {"text form", Read::kPlain, 0, card, Photo::kOwnDecoder, 1, with(decoded, text)},
        {"raw form", Read::kPlain, 1, card, Photo::kOwnDecoder, 1, with(decoded, raw)},
        {"active 2 is the text form", Read::kPlain, 2, card, Photo::kOwnDecoder, 1, with(decoded, text)},
        {"text form, library's photo", Read::kPlain, 0, card, Photo::kLibraryMakesIt, 1,
         with(handedOver, text)},
        {"raw form, library's photo", Read::kPlain, 1, card, Photo::kLibraryMakesIt, 1,
         with(handedOver, raw)},
        {"raw form, library refuses", Read::kPlain, 1, card, Photo::kLibraryRefuses, 0,
         with(handedOver, raw)},
        {"no GetBmp", Read::kPlain, 0, card, Photo::kLibraryWithoutGetBmp, 0, with(handedOver, text)},
        {"short validity, text form", Read::kPlain, 0, shortStart, Photo::kOwnDecoder, 0, beforeValidity},
        {"short validity, raw form", Read::kPlain, 1, shortStart, Photo::kOwnDecoder, 0, beforeValidity},
        {"all-zero record", Read::kPlain, 1, CardTextRecord(), Photo::kOwnDecoder, 0, upToNation},
        {"fingerprint read", Read::kFingerprint, 1, card, Photo::kOwnDecoder, 1, with(decoded, text)},
        {"fingerprint read, library's photo", Read::kFingerprint, 1, card, Photo::kLibraryMakesIt, 1,
         with(handedOver, text)},
    };
}

TEST(OutputFiles, EachRoadLeavesExactlyItsFiles) {
    for (const FilesCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        CardOnReader lib(c.card, c.photo == Photo::kOwnDecoder);
        lib.host.getBmpAnswer = c.photo == Photo::kLibraryWithoutGetBmp
                                    ? std::nullopt
                                    : std::optional<int>(c.photo == Photo::kLibraryRefuses ? 0 : 1);
        FolderEvents events(lib.host.OutputFolder());
        ASSERT_TRUE(events.watching());
        const int result =
            c.read == Read::kPlain ? ReadContent(lib.context, c.active) : ReadFingerprintContent(lib.context);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lib.host.Files(), c.files);
        EXPECT_EQ(events.Take(), WrittenOnce(c.files));
        EXPECT_EQ(lib.reader.sim.Log(), c.read == Read::kPlain ? kPlainLog : kFingerprintLog);
        const bool photoLibraryAsked = c.photo != Photo::kOwnDecoder && c.files.count("zp.wlt");
        EXPECT_EQ(lib.host.getBmpCalls, photoLibraryAsked ? 1 : 0);
        // The photo library reads "zp.wlt" from the folder: it must already be there, whole.
        if (photoLibraryAsked) {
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
    FolderEvents events(lib.host.OutputFolder());
    EXPECT_EQ(ReadContent(lib.context, 0), 0);
    EXPECT_EQ(lib.host.Files(),
              (Files{{"wz.txt", TypicalCardText()}, {"zp.wlt", Bytes(PhotoRecord(false))}}));
    EXPECT_EQ(lib.host.filesAtGetBmp, lib.host.Files());
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"delete zp.bmp", "delete wz.txt", "delete zp.wlt",
                                                       "write wz.txt", "write zp.wlt"}));
}

}  // namespace
}  // namespace vossik
