#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "card_fixture.h"
#include "core/card_reading.h"
#include "core/field_accessors.h"

namespace vossik {
namespace {

using Accessor = std::function<int(const ReaderContext&, char*, int*)>;

Accessor GbkField(Field field) {
    return [field](const ReaderContext& c, char* out, int* len) { return GetFieldGbk(c, field, out, len); };
}
Accessor Big5Field(Field field) {
    return [field](const ReaderContext& c, char* out, int* len) { return GetFieldBig5(c, field, out, len); };
}

std::string Big5Of(const std::u16string& text) { return codepage::Utf16ToBig5(text); }

// The caller's zero-filled buffer of `width` + 1 bytes, followed by a canary.
struct CallerBuffer {
    static constexpr unsigned char kCanary = 0xCC;
    static constexpr size_t kCanaryBytes = 8;
    explicit CallerBuffer(size_t width) : bytes(width + 1 + kCanaryBytes, 0), width(width) {
        std::fill(bytes.begin() + static_cast<long>(width) + 1, bytes.end(), kCanary);
    }
    char* data() { return reinterpret_cast<char*>(bytes.data()); }
    std::string text() const { return std::string(reinterpret_cast<const char*>(bytes.data())); }
    bool canaryIntact() const {
        return std::all_of(bytes.end() - kCanaryBytes, bytes.end(),
                           [](unsigned char b) { return b == kCanary; });
    }
    std::vector<unsigned char> bytes;
    size_t width;
};

struct AccessorCase {
    const char* name;
    Accessor accessor;
    size_t width;  // of the caller's buffer
    std::string text;
    int len;
};

class Accessors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ReadContent(lib.context, 0), 1); }
    void Expect(const std::vector<AccessorCase>& cases) {
        for (const auto& c : cases) {
            CallerBuffer out(c.width);
            int len = -1;
            EXPECT_EQ(c.accessor(lib.context, out.data(), &len), 1) << c.name;
            EXPECT_EQ(out.text(), c.text) << c.name;
            EXPECT_EQ(len, c.len) << c.name;
            EXPECT_TRUE(out.canaryIntact()) << c.name;
        }
    }
    CardOnReader lib;
};

TEST_F(Accessors, GbkFieldsAsStored) {
    Expect({
        {"name", GbkField(kName), 30, Gbk(u"陈龙飞") + std::string(12, ' '), 30},
        {"sex", GetSexGbk, 2, Gbk(u"男"), 2},
        {"nation", GetNationGbk, 18, Gbk(u"汉"), 2},
        {"birth", GbkField(kBirth), 16, "1980-01-01", 16},
        {"address", GbkField(kAddress), 70, Gbk(u"北京市东城区景山前街4号") + std::string(23, ' '), 70},
        {"id", GbkField(kIdNumber), 36, "11010119800101001X", 36},
        {"authority", GbkField(kAuthority), 30, Gbk(u"北京市公安局东城分局") + std::string(5, ' '), 30},
        {"start", GbkField(kStart), 16, "2015.01.01", 16},
        {"end", GbkField(kEnd), 16, "2035.01.01", 16},
    });
}

TEST_F(Accessors, Big5TwinsInTraditionalCharacters) {
    Expect({
        {"name", Big5Field(kName), 30, Big5Of(u"陳龍飛") + std::string(12, ' '), 30},
        {"sex", GetSexBig5, 2, Big5Of(u"男"), 2},
        {"nation", GetNationBig5, 18, Big5Of(u"漢"), 4},
        {"birth", Big5Field(kBirth), 16, "1980-01-01", 16},
        {"address", Big5Field(kAddress), 70, Big5Of(u"北京市東城區景山前街4號") + std::string(23, ' '), 70},
        {"id", Big5Field(kIdNumber), 36, "11010119800101001X", 36},
        {"authority", Big5Field(kAuthority), 30, Big5Of(u"北京市公安局東城分局") + std::string(5, ' '), 30},
        {"start", Big5Field(kStart), 16, "2015.01.01", 16},
        {"end", Big5Field(kEnd), 16, "2035.01.01", 16},
    });
}

TEST(AccessorNation, NamesAndLengthsForEachCodeClass) {
    const struct {
        std::u16string code;
        std::u16string name;
        std::u16string traditional;
    } kCases[] = {{u"01", u"汉", u"漢"},
                  {u"02", u"蒙古", u"蒙古"},
                  {u"98", u"外国血统中国籍人士", u"外國血統中國籍人士"},
                  {u"00", u"", u""},
                  {u"57", u"", u""},
                  {u"99", u"", u""}};
    for (const auto& c : kCases) {
        CardTextRecord card = TypicalCard();
        card.Set(kNation, c.code);
        CardOnReader lib(card);
        ASSERT_EQ(ReadContent(lib.context, 0), 1);
        CallerBuffer gbk(18);
        gbk.bytes[0] = 'x';  // the terminating zero of an empty name overwrites it
        int len = -1;
        EXPECT_EQ(GetNationGbk(lib.context, gbk.data(), &len), 1);
        EXPECT_EQ(gbk.text(), Gbk(c.name));
        EXPECT_EQ(len, static_cast<int>(Gbk(c.name).size()));
        CallerBuffer big5(18);
        EXPECT_EQ(GetNationBig5(lib.context, big5.data(), &len), 1);
        EXPECT_EQ(big5.text(), Big5Of(c.traditional));
        EXPECT_EQ(len, 4);
        EXPECT_TRUE(gbk.canaryIntact() && big5.canaryIntact());
    }
}

TEST(AccessorGates, BeforeAnyReadEveryAccessorFailsAndLeavesTheBufferEmpty) {
    SimulatedLibrary lib;
    const std::vector<Accessor> all = {
        GbkField(kName),      GbkField(kBirth),      GbkField(kAddress), GbkField(kIdNumber),
        GbkField(kAuthority), GbkField(kStart),      GbkField(kEnd),     GetSexGbk,
        GetNationGbk,         Big5Field(kName),      Big5Field(kBirth),  Big5Field(kAddress),
        Big5Field(kIdNumber), Big5Field(kAuthority), Big5Field(kStart),  Big5Field(kEnd),
        GetSexBig5,           GetNationBig5};
    for (const Accessor& accessor : all) {
        CallerBuffer out(70);
        int len = -1;
        EXPECT_EQ(accessor(lib.context, out.data(), &len), 0);
        EXPECT_EQ(len, 0);
        EXPECT_EQ(out.text(), "");
        EXPECT_TRUE(out.canaryIntact());
    }
}

TEST(AccessorGates, ClosedGatesStillHandOutTheStoredTexts) {
    CardOnReader lib;
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    ASSERT_EQ(ReadContent(lib.context, 0), 0);  // not selected again: ContentRead cleared
    int len = -1;
    CallerBuffer start(16);
    EXPECT_EQ(GetFieldBig5(lib.context, kStart, start.data(), &len), 0);
    EXPECT_EQ(start.text(), "2015.01.01");
    EXPECT_EQ(len, 0);
    CallerBuffer name(30);
    EXPECT_EQ(GetFieldGbk(lib.context, kName, name.data(), &len), 0);
    EXPECT_EQ(name.text(), Gbk(u"陈龙飞") + std::string(12, ' '));
    CallerBuffer sex(2);
    sex.bytes[0] = 'x';
    EXPECT_EQ(GetSexGbk(lib.context, sex.data(), &len), 0);
    EXPECT_EQ(sex.bytes[0], 0);  // as many zero bytes as the stored code has
    CallerBuffer sexBig5(2);
    EXPECT_EQ(GetSexBig5(lib.context, sexBig5.data(), &len), 0);
    EXPECT_EQ(sexBig5.text(), "1");  // the stored code itself
    CallerBuffer nation(18);
    nation.bytes[0] = nation.bytes[1] = 'x';
    nation.bytes[2] = 'y';
    EXPECT_EQ(GetNationGbk(lib.context, nation.data(), &len), 0);
    EXPECT_EQ(std::string(nation.data(), 3), std::string("\0\0y", 3));
}

TEST(AccessorBuffers, OldBytesBehindTheField) {
    CardTextRecord card = TypicalCard();
    card.Set(kIdNumber, u"1234");
    CardOnReader lib(card);
    ASSERT_EQ(ReadContent(lib.context, 0), 1);
    int len = 0;
    CallerBuffer gbk(36);
    std::fill_n(gbk.bytes.begin(), 36, 'o');
    EXPECT_EQ(GetFieldGbk(lib.context, kIdNumber, gbk.data(), &len), 1);
    EXPECT_EQ(gbk.text(), "1234" + std::string(14, ' ') + std::string(18, 'o'));
    CallerBuffer big5(36);
    std::fill_n(big5.bytes.begin(), 36, 'o');
    EXPECT_EQ(GetFieldBig5(lib.context, kIdNumber, big5.data(), &len), 1);
    EXPECT_EQ(big5.text(), "1234" + std::string(14, ' ') + std::string(18, 'o'));
    EXPECT_TRUE(big5.canaryIntact());
}

TEST(AccessorSamId, Big5TwinOfTheSamId) {
    SimulatedLibrary lib;
    ASSERT_EQ(InitComm(lib.context, 1001), 1);
    CallerBuffer out(25);
    EXPECT_EQ(CopySamIdBig5(lib.context, out.data()), 1);
    EXPECT_EQ(out.text(), "05.01-12345678-0000012345");
    EXPECT_TRUE(out.canaryIntact());
    CloseComm(lib.context);
    CallerBuffer closed(25);
    EXPECT_EQ(CopySamIdBig5(lib.context, closed.data()), 0);
    EXPECT_EQ(closed.text(), "05.01-12345678-0000012345");
}

}  // namespace
}  // namespace vossik
