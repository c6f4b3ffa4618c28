// The module's image over the three link kinds: up, into a BMP file, back
// from it and down again gives the module its image back (4 bits a pixel on
// the serial line), with the pacing and the transfers each link kind makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "module_image.h"
#include "module_transfers.h"
#include "transfer_bench.h"

namespace kestrane::test {
namespace {

constexpr std::size_t kPixels = module::kModuleImageBytes;

std::vector<std::uint8_t> Quantised(std::vector<std::uint8_t> image) {
    for (auto& pixel : image) pixel &= 0xF0;
    return image;
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "module_transfers_" + name; }

TEST(ImageTransfer, RoundTripThroughAFileOnEveryLink) {
    for (const LinkUnderTest& l : kTransferLinks) {
        for (const int sizeCode : {2, 3}) {
            SCOPED_TRACE(::testing::Message() << l.name << " packet size " << (32 << sizeCode));
            ModuleOnLink on(l.kind);
            ASSERT_EQ(WriteReg6(on.link(), kModuleAddress, sizeCode), 0);
            const auto original = Pattern(kPixels, 17);
            on.module().Image() = original;
            const auto expected = l.kind == LinkSerial ? Quantised(original) : original;

            std::vector<std::uint8_t> image(kPixels, 0xAA);
            int length = 0;
            ASSERT_EQ(CmdUpImage(on.link(), kModuleAddress, image.data(), &length), 0);
            EXPECT_EQ(length, static_cast<int>(kPixels));
            EXPECT_EQ(image, expected);

            const std::string path = TempPath("image.bmp");
            ASSERT_EQ(module::SaveImageFile(image.data(), path.c_str()), 0);
            std::vector<std::uint8_t> loaded(kPixels);
            int loadedLength = 0;
            ASSERT_EQ(module::LoadImageFile(on.link(), path.c_str(), loaded.data(), &loadedLength), 0);
            std::remove(path.c_str());

            on.module().Image().assign(kPixels, 0);
            const std::size_t sleepsBefore = on.world.Sleeps().size();
            ASSERT_EQ(CmdDownImage(on.link(), kModuleAddress, loaded.data(), loadedLength), 0);
            EXPECT_EQ(on.module().Image(), expected) << "the module gets its top row first";

            const std::vector<std::uint32_t> sleeps(on.world.Sleeps().begin() + sleepsBefore,
                                                    on.world.Sleeps().end());
            if (l.kind == LinkSerial) {
                // 36864 packed bytes: all packets but the end packet are followed by a pause.
                const std::size_t packets = kPackedImageBytes / (32u << sizeCode);
                EXPECT_EQ(on.FrameSizes(PidData).size(), packets - 1);
                EXPECT_EQ(sleeps, std::vector<std::uint32_t>(packets - 1, sizeCode == 2 ? 8 : 20));
            } else {
                EXPECT_TRUE(sleeps.empty());
                // Read in halves on both; written in quarters on the pipes, in halves on the disk.
                const auto reads = on.RawSizes(false);
                EXPECT_EQ(std::vector<std::size_t>(reads.end() - 2, reads.end()),
                          (std::vector<std::size_t>{kPixels / 2, kPixels / 2}));
                const std::size_t pieces = l.kind == LinkPipes ? 4 : 2;
                const auto writes = on.RawSizes(true);
                EXPECT_EQ(std::vector<std::size_t>(writes.end() - static_cast<std::ptrdiff_t>(pieces),
                                                   writes.end()),
                          std::vector<std::size_t>(pieces, kPixels / pieces));
            }
            if (l.kind == LinkPipes) {
                // Each split transfer under one request of the whole image.
                const auto& transfers = on.bench.pipes->Transfers();
                EXPECT_EQ(transfers.back().size, kPixels / 4);
                EXPECT_EQ(transfers.back().type, 1);
                EXPECT_EQ(transfers.back().announced, kPixels & 0xFFFF);
            }
        }
    }
}

// The image's row 287 (the top row of a bottom-first image) goes out first, on every link.
TEST(ImageTransfer, LastRowFirstOnTheWire) {
    for (const LinkUnderTest& l : kTransferLinks) {
        SCOPED_TRACE(l.name);
        ModuleOnLink on(l.kind);
        std::vector<std::uint8_t> image(kPixels, 0x00);
        std::fill(image.end() - 256, image.end(), 0xF0);
        ASSERT_EQ(CmdDownImage(on.link(), kModuleAddress, image.data(), static_cast<int>(kPixels)), 0);
        EXPECT_TRUE(std::all_of(on.module().Image().begin(), on.module().Image().begin() + 256,
                                [](std::uint8_t p) { return p == 0xF0; }));
        EXPECT_EQ(on.module().Image()[256], 0x00);
    }
}

TEST(ImageTransfer, SerialNibblesExpand) {
    ModuleOnLink on(LinkSerial);
    std::vector<std::uint8_t> module(kPixels);
    for (std::size_t i = 0; i < kPixels; i += 2) {
        module[i] = 0xA7;
        module[i + 1] = 0xB3;
    }
    on.module().Image() = module;
    std::vector<std::uint8_t> image(kPixels);
    ASSERT_EQ(CmdUpImage(on.link(), kModuleAddress, image.data(), nullptr), 0);
    EXPECT_EQ(image[0], 0xA0);
    EXPECT_EQ(image[1], 0xB0);
    EXPECT_EQ(image[kPixels - 2], 0xA0);
    EXPECT_EQ(image[kPixels - 1], 0xB0);
}

TEST(ImageTransfer, RefusedAndFailed) {
    ModuleOnLink on(LinkSerial);
    std::vector<std::uint8_t> image(kPixels, 0xAA);
    EXPECT_EQ(CmdUpImage(on.link(), kModuleAddress, nullptr, nullptr), -1);
    EXPECT_EQ(CmdDownImage(on.link(), kModuleAddress, nullptr, static_cast<int>(kPixels)), -2);
    EXPECT_EQ(CmdDownImage(on.link(), kModuleAddress, image.data(), static_cast<int>(kPixels) - 1), -4)
        << "would read past the caller's image";
    EXPECT_TRUE(on.module().Received().empty());

    on.module().SetReply(0x0A, sim::ReplyRule::WithCode(0x03));
    int length = 7;
    EXPECT_EQ(CmdUpImage(on.link(), kModuleAddress, image.data(), &length), 0x03);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t p) { return p == 0; }))
        << "zeroed before anything came";

    sim::ReplyRule amid;
    amid.refusalAmidData = 0x0F;
    on.module().SetReply(0x0A, amid);
    EXPECT_EQ(CmdUpImage(on.link(), kModuleAddress, image.data(), &length), -2);
    EXPECT_EQ(length, static_cast<int>(kPixels))
        << "the image came whole; the refusal's code byte is one too many";
}

// A module that sends more than one packed image: what fits is kept, the rest
// read and dropped, and -2 tells it.
TEST(ImageTransfer, SerialImageBoundedAt36864PackedBytes) {
    ModuleOnLink on(LinkSerial);
    on.module().Image().assign(kPixels + 512, 0x11);
    std::vector<std::uint8_t> image(kPixels + 64, 0xAA);
    int length = 0;
    EXPECT_EQ(CmdUpImage(on.link(), kModuleAddress, image.data(), &length), -2);
    EXPECT_EQ(length, static_cast<int>(kPixels));
    EXPECT_EQ(image[kPixels], 0xAA) << "nothing written behind the image";
    int value = 0;
    EXPECT_EQ(CmdQuery10(on.link(), kModuleAddress, &value), 0) << "the line was drained";
}

}  // namespace
}  // namespace kestrane::test
