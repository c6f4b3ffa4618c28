// The module's image through its BMP file and its BMP image in memory.
#include "module_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "grey_bmp.h"

namespace kestrane::module {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Gradient() {
    Bytes image(kModuleImageBytes);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i / 256 + i % 7);
    return image;
}

Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class ModuleImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("module-image-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(ModuleImageFiles, TheFileIsTheGreyBmpImageAndReadsBackBottomRowFirst) {
    const Bytes image = Gradient();
    ASSERT_EQ(SaveImageFile(image.data(), Path("m.bmp").c_str()), 0);
    Bytes expected(kModuleImageBmpBytes);
    ASSERT_EQ(image::BuildGreyBmp(expected, image, 256, 288), 1);
    EXPECT_EQ(FileBytes(Path("m.bmp")), expected);

    Bytes rows(kModuleImageBytes, 0xCC);
    int length = 0;
    ASSERT_EQ(LoadImageFile(nullptr, Path("m.bmp").c_str(), rows.data(), &length), 0);
    EXPECT_EQ(length, 73728);
    for (int r = 0; r < 288; ++r) {
        EXPECT_TRUE(
            std::equal(rows.begin() + r * 256, rows.begin() + (r + 1) * 256, image.begin() + (287 - r) * 256))
            << "file row " << r;
    }
}

TEST_F(ModuleImageFiles, FilesThatAreNoWholeModuleImageAreRefusedAndLeaveTheBufferAlone) {
    Bytes good(kModuleImageBmpBytes);
    ASSERT_EQ(image::BuildGreyBmp(good, Gradient(), 256, 288), 1);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {{"one pixel short", Bytes(good.begin(), good.end() - 1)},
                               {"header only", Bytes(good.begin(), good.begin() + 1078)},
                               {"empty", {}}};
    for (const auto& [offset, value] : {std::pair{0, int{'X'}}, std::pair{11, 0x00}, std::pair{19, 0x02},
                                        std::pair{22, 0x00}, std::pair{28, 24}, std::pair{30, 1}}) {
        Bytes changed = good;
        changed[offset] = static_cast<std::uint8_t>(value);
        cases.push_back({"header byte changed", changed});
    }
    for (const Case& c : cases) {
        WriteFile(Path("in.bmp"), c.bytes);
        Bytes out(kModuleImageBytes, 0xCC);
        int length = -7;
        EXPECT_EQ(ReadImageBmp(Path("in.bmp").c_str(), out.data()), 0) << c.name;
        EXPECT_EQ(LoadImageFile(nullptr, Path("in.bmp").c_str(), out.data(), &length), kLoadFailed) << c.name;
        EXPECT_EQ(out, Bytes(kModuleImageBytes, 0xCC)) << c.name;
        EXPECT_EQ(length, -7) << c.name;
    }
    // A file whose file-size field is filled in by another program is still the image.
    Bytes sized = good;
    sized[2] = 0x36;
    sized[3] = 0x24;
    sized[4] = 0x01;
    WriteFile(Path("sized.bmp"), sized);
    Bytes out(kModuleImageBytes);
    EXPECT_EQ(ReadImageBmp(Path("sized.bmp").c_str(), out.data()), 1);
    EXPECT_EQ(ReadImageBmp(Path("missing.bmp").c_str(), out.data()), 0);
}

TEST_F(ModuleImageFiles, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
    const Bytes image = Gradient();
    const std::string path = Path("no-such-folder/m.bmp");
    EXPECT_EQ(WriteImageBmp(path.c_str(), image.data()), 0);
    EXPECT_EQ(SaveImageFile(image.data(), path.c_str()), kCreateFileFailed);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(WriteImageBmp(nullptr, image.data()), 0);
    EXPECT_EQ(WriteImageBmp(Path("m.bmp").c_str(), nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("m.bmp")));
}

TEST(ModuleImageBmp, BuildsTheImageOrReportsTheBufferSize) {
    const Bytes image = Gradient();
    Bytes bmp(kModuleImageBmpBufferBytes, 0xCC);
    int size = 0;
    ASSERT_EQ(BuildImageBmp(image.data(), bmp.data(), &size), 0);
    EXPECT_EQ(size, 74806);
    Bytes expected(kModuleImageBmpBytes);
    ASSERT_EQ(image::BuildGreyBmp(expected, image, 256, 288), 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bmp.begin()));

    Bytes untouched(kModuleImageBmpBufferBytes, 0xCC);
    for (const auto& [img, out] : {std::pair{image.data(), static_cast<std::uint8_t*>(nullptr)},
                                   std::pair{static_cast<const std::uint8_t*>(nullptr), untouched.data()}}) {
        size = 0;
        EXPECT_EQ(BuildImageBmp(img, out, &size), 0);
        EXPECT_EQ(size, 75258);
    }
    EXPECT_EQ(untouched, Bytes(kModuleImageBmpBufferBytes, 0xCC));
    EXPECT_EQ(BuildImageBmp(image.data(), bmp.data(), nullptr), -4);
}

}  // namespace
}  // namespace kestrane::module
