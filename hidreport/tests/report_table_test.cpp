#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console_messages.h"
#include "report_table.h"

namespace quelmar {
namespace {

std::vector<std::uint8_t> Head(const ReportBuffer& buffer) { return {buffer.begin(), buffer.begin() + 6}; }

bool TailIsZero(const ReportBuffer& buffer) {
    for (std::size_t i = 6; i < buffer.size(); ++i) {
        if (buffer[i] != 0) return false;
    }
    return true;
}

TEST(ReportTable, SingleReportsAreTheFixedRows) {
    const std::vector<std::vector<std::uint8_t>> rows = {
        {0x00, 0x00, 0x03, 0x40, 0x02, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x03, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x04, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x05, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x06, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x07, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x08, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x09, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x0A, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x0B, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x0C, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x0D, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x0E, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x0F, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x10, 0x00}, {0x00, 0x00, 0x03, 0x40, 0x11, 0x00},
        {0x00, 0x00, 0x03, 0x40, 0x12, 0x00},
    };
    for (int type = 1; type <= 17; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Head(SingleReport(type)), rows[type - 1]);
        EXPECT_TRUE(TailIsZero(SingleReport(type)));
    }
}

TEST(ReportTable, SequenceReportsCarryTheirCheckByte) {
    const std::vector<std::pair<SequenceReport, std::vector<std::uint8_t>>> rows = {
        {SequenceReport::A, {0x00, 0x00, 0x03, 0x20, 0x01, 0x22}},
        {SequenceReport::B, {0x00, 0x00, 0x03, 0x20, 0x02, 0x21}},
        {SequenceReport::C, {0x00, 0x00, 0x03, 0x30, 0x01, 0x32}},
    };
    for (const auto& [which, head] : rows) {
        const ReportBuffer& buffer = SequenceReportBuffer(which);
        EXPECT_EQ(Head(buffer), head);
        EXPECT_EQ(buffer[5], buffer[2] ^ buffer[3] ^ buffer[4]);
        EXPECT_TRUE(TailIsZero(buffer));
    }
}

std::string ToGbk(const std::string& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    std::string out(in.size() * 2, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(ConsoleMessages, AreTheGbkTextsWithoutLineEnd) {
    EXPECT_EQ(std::string(kWriteOpenSucceeded), ToGbk("写访问打开HidUsb设备成功......!"));
    EXPECT_EQ(std::string(kWriteOpenFailed), ToGbk("写访问打开HidUsb设备失败......!"));
}

}  // namespace
}  // namespace quelmar
