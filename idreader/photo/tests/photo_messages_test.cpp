/*
 * Checks the decoder's message texts byte for byte and how a refused record is reported. Gbk
 * converts the readable UTF-8 literals so that they can be compared with the stored texts; the
 * second test goes through the public DecodeCardPhoto and captures what it prints.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "card_photo.h"
#include "photo_messages.h"
#include "photo_record.h"

namespace card_photo {
namespace {

std::string Gbk(const std::string& utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
    // Twice the input is enough, as GBK needs at most two bytes for a character and UTF-8 at least
    // one.
    std::string out(in.size() * 2, '\0');
    char* source = in.data();
    char* target = out.data();
    std::size_t source_left = in.size();
    std::size_t target_left = out.size();
    const std::size_t converted = iconv(converter, &source, &source_left, &target, &target_left);
    iconv_close(converter);
    EXPECT_NE(converted, static_cast<std::size_t>(-1));
    // iconv lowers target_left by what it wrote: two Chinese characters are 6 bytes in UTF-8, so
    // 12 are reserved, 8 remain and 4 are kept.
    out.resize(out.size() - target_left);
    return out;
}

TEST(PhotoMessages, AreTheSystemsTextsInGbk) {
    const std::pair<PhotoMessage, const char*> texts[] = {
        {PhotoMessage::kBadHeader, "文件头格式不正确，请确认文件是否为'.wlt'文件或文件是否被损坏！"},
        {PhotoMessage::kShortRecord, "文件未达到文中指示长度，请确认文件是否被损坏！"},
        {PhotoMessage::kMissingMarker, "缺少文中指定位置的标识符，请确认文件是否被损坏！"},
        {PhotoMessage::kUnexpectedResult0, "未得到预期的结果0！"},
        {PhotoMessage::kUnexpectedResult2, "未得到预期的结果2！"},
        {PhotoMessage::kPartitionFull, "f数组预分配长度不够！"},
    };
    for (const auto& [message, utf8] : texts) {
        EXPECT_EQ(std::string(PhotoMessageText(message)), Gbk(utf8)) << utf8;
    }
}

TEST(DecodeCardPhoto, PrintsToStandardOutputWithoutALineEnd) {
    uint8_t record[kCardPhotoRecordSize] = {'W', 'L', 0x66, 0x00, 0x7E, 0x00, 0x33};
    std::string out(kCardPhotoBmpSize, 'x');
    testing::internal::CaptureStdout();
    const int32_t result = DecodeCardPhoto(record, reinterpret_cast<uint8_t*>(out.data()));
    // Comparing the whole captured output means that an added line end would fail the test.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(PhotoMessageText(PhotoMessage::kBadHeader)));
    EXPECT_EQ(result, 0);
    // The fill shows that a refused record leaves the caller's buffer as it was.
    EXPECT_EQ(out, std::string(kCardPhotoBmpSize, 'x'));
}

}  // namespace
}  // namespace card_photo
