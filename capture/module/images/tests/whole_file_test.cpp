// Files written whole or not at all, also when the disk fills up.
#include "whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "file_size_limit.h"
#include "module_image.h"

namespace kestrane::module {
namespace {

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("whole-file-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(WholeFile, WritesEveryByteOrLeavesNoFile) {
    const std::vector<std::uint8_t> bytes(10000, 0x5A);
    EXPECT_EQ(WriteWholeFile(Path("a.bin").c_str(), bytes), FileWrite::Written);
    EXPECT_EQ(std::filesystem::file_size(Path("a.bin")), bytes.size());
    EXPECT_EQ(WriteWholeFile(Path("no-folder/a.bin").c_str(), bytes), FileWrite::NotCreated);
    EXPECT_EQ(WriteWholeFile(nullptr, bytes), FileWrite::NotCreated);
    {
        // The disk fills after 4096 bytes: the file is not left behind half written.
        kestrane::testing::FileSizeLimit full(4096);
        EXPECT_EQ(WriteWholeFile(Path("b.bin").c_str(), bytes), FileWrite::Short);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("b.bin")));
}

TEST_F(WholeFile, AModuleImageFileOnAFullDiskIsAFailureWithNoFileLeft) {
    const std::vector<std::uint8_t> image(kModuleImageBytes, 0x42);
    {
        kestrane::testing::FileSizeLimit full(20000);
        EXPECT_EQ(WriteImageBmp(Path("m.bmp").c_str(), image.data()), 0);
        EXPECT_EQ(SaveImageFile(image.data(), Path("m.bmp").c_str()), kCreateFileFailed);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("m.bmp")));
}

}  // namespace
}  // namespace kestrane::module
