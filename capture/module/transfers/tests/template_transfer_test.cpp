// Templates and the 512-byte block over the three link kinds, to the simulated
// module and back, with the bounds on what the module and the caller's files send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "file_size_limit.h"
#include "module_transfers.h"
#include "transfer_bench.h"
#include "transfer_chunk_size.h"

namespace kestrane::test {
namespace {

TEST(TemplateTransfer, UpAndDownOnEveryLink) {
    for (const LinkUnderTest& l : kTransferLinks) {
        SCOPED_TRACE(l.name);
        ModuleOnLink on(l.kind);
        const auto stored = Pattern(512, 3);
        std::copy(stored.begin(), stored.end(), on.module().CharBuffer(1).begin());
        // The buffer is larger than the template and filled with 0xAA, so a write past the 512
        // bytes would show at out[512].
        std::vector<std::uint8_t> out(2048, 0xAA);
        std::size_t length = 0;
        EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 1, out, &length), 0);
        ASSERT_EQ(length, 512u);
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), out.begin()));
        EXPECT_EQ(out[512], 0xAA) << "nothing stored behind the template";

        // A short template reaches the module whole and nothing behind it is read:
        // the fast links pad their chunk with zeros.
        const auto sent = Pattern(300, 9);
        // The 0x77 filler proves that the zeros behind the 300 bytes were really written and were
        // not there already.
        on.module().CharBuffer(2).fill(0x77);
        EXPECT_EQ(CmdDownChar(on.link(), kModuleAddress, 2, sent.data(), static_cast<int>(sent.size())), 0);
        std::vector<std::uint8_t> expected = sent;
        expected.resize(512, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), on.module().CharBuffer(2).begin()));

        if (l.kind == LinkSerial) {
            // The module's 512 bytes came in its 128-byte packets; the host sent 128 and the rest.
            EXPECT_EQ(on.FrameSizes(PidData), (std::vector<std::size_t>{128, 128}));
            // 300 bytes split as 128 + 128 + 44, and the 44 travel in the end packet.
            EXPECT_EQ(on.FrameSizes(PidEndData), (std::vector<std::size_t>{44}));
        } else {
            EXPECT_EQ(on.FrameSizes(PidData), std::vector<std::size_t>{});
            EXPECT_EQ(on.RawSizes(false), (std::vector<std::size_t>{512})) << "one read of the chunk";
            // Only the last write is compared, because RawSizes lists the link's writes in order
            // and the template's chunk is the final one.
            EXPECT_EQ(on.RawSizes(true).back(), 512u) << "one write of the chunk";
        }
    }
}

// The serial link's data packets have exactly its packet size; the end packet takes the rest.
TEST(TemplateTransfer, SerialPacketSplits) {
    // `data` lists the payload sizes expected in PidData frames, `end` the size of the single
    // PidEndData frame.
    struct Case {
        int length;
        std::vector<std::size_t> data;
        std::size_t end;
    };
    // The end packet always carries something: 256 bytes go as 128 and a full end packet of 128,
    // not as two data packets and an empty end. One byte more, 257, gives 128 + 128 + 1, and
    // lengths up to 128 need no data packet at all.
    for (const Case& c :
         {Case{256, {128}, 128}, Case{257, {128, 128}, 1}, Case{128, {}, 128}, Case{1, {}, 1}}) {
        SCOPED_TRACE(c.length);
        ModuleOnLink on(LinkSerial);
        const auto bytes = Pattern(static_cast<std::size_t>(c.length), 1);
        EXPECT_EQ(CmdDownChar(on.link(), kModuleAddress, 1, bytes.data(), c.length), 0);
        EXPECT_EQ(on.FrameSizes(PidData), c.data);
        // The braces build a list with one element of value c.end; parentheses would build c.end
        // zeros.
        EXPECT_EQ(on.FrameSizes(PidEndData), std::vector<std::size_t>{c.end});
    }
}

// Bad arguments give -4: buffer number 0, an empty or null destination, a null length, null data,
// a zero length, a null link. The calls share one link, so the single check at the end that the
// module received nothing covers them together.
TEST(TemplateTransfer, RefusedBeforeSending) {
    ModuleOnLink on(LinkSerial);
    std::vector<std::uint8_t> out(512);
    std::size_t length = 0;
    const std::uint8_t data[4] = {};
    EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 0, out, &length), -4);
    EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 1, {}, &length), -4);
    EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 1, out, nullptr), -4);
    EXPECT_EQ(CmdDownChar(on.link(), kModuleAddress, 0, data, 4), -4);
    EXPECT_EQ(CmdDownChar(on.link(), kModuleAddress, 1, nullptr, 4), -4);
    EXPECT_EQ(CmdDownChar(on.link(), kModuleAddress, 1, data, 0), -4);
    EXPECT_EQ(CmdDownChar(nullptr, kModuleAddress, 1, data, 4), -4);
    EXPECT_EQ(CmdReadBlock16(on.link(), kModuleAddress, nullptr), -4);
    // A packet size that carries no data would never end the loop.
    on.link()->SetPacketSize(0);
    EXPECT_EQ(CmdDownChar(on.link(), kModuleAddress, 1, data, 4), -4);
    EXPECT_TRUE(on.module().Received().empty());
}

// A chunk size no transfer can carry is refused; a chunk larger than the
// caller's buffer is read aside, what fits is kept, and the result says so.
TEST(TemplateTransfer, FastChunkSizesBoundedByTheCaller) {
    // Entries 1 and 2 of kTransferLinks are the pipes and the USB disk. The serial link has its
    // own packet size and its own test below, so reordering that table would change what is tested
    // here.
    for (const LinkUnderTest& l : {kTransferLinks[1], kTransferLinks[2]}) {
        SCOPED_TRACE(l.name);
        ModuleOnLink on(l.kind);
        std::vector<std::uint8_t> out(100, 0xAA);
        std::size_t length = 0;
        // The refused values are zero, a negative number and 65537, one more than 65536.
        for (const std::int32_t refused : {0, -5, 65537}) {
            SetTransferChunkSize(refused);
            EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 1, out, &length), -4);
        }
        EXPECT_TRUE(on.module().Received().empty());
        // The setting belongs to no link, so a refused value left in place would make the next
        // read return -4 and would carry over into later tests.
        SetTransferChunkSize(kDefaultTransferChunkSize);
        // The temporary returned by Pattern lives until the end of this statement, long enough for
        // the copy.
        std::copy_n(Pattern(512, 5).begin(), 512, on.module().CharBuffer(1).begin());
        EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 1, out, &length), -2);
        // The template has 512 bytes and the buffer 100: length counts the bytes kept, not the
        // bytes the module sent.
        EXPECT_EQ(length, 100u);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), on.module().CharBuffer(1).begin()));
    }
}

// On the serial line the caller's buffer bounds what is stored: the rest of the
// packets is read (so the next command finds the line quiet) and the result is -2.
TEST(TemplateTransfer, SerialDataBoundedByTheCaller) {
    ModuleOnLink on(LinkSerial);
    std::copy_n(Pattern(512, 2).begin(), 512, on.module().CharBuffer(3).begin());
    std::vector<std::uint8_t> out(200, 0xAA);
    // One guard byte is added behind the 200 that are handed over, and it must still be 0xAA after
    // the read.
    out.resize(201, 0xAA);
    std::size_t length = 0;
    EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 3, std::span(out).first(200), &length), -2);
    EXPECT_EQ(length, 200u);
    EXPECT_EQ(out[200], 0xAA);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 200, on.module().CharBuffer(3).begin()));
    int value = 0;
    // A second command on the same link shows that the line was drained: template packets left
    // unread would arrive in place of this command's answer.
    EXPECT_EQ(CmdQuery10(on.link(), kModuleAddress, &value), 0);
    EXPECT_EQ(value, 0x1001);
}

// Each case changes how the module answers the template upload, then checks both the result and
// the length reported with it.
TEST(TemplateTransfer, SerialAcknowledgementAndDataFaults) {
    struct Case {
        const char* name;
        sim::ReplyRule rule;
        ModuleResult result;
        std::size_t stored;
    };
    sim::ReplyRule amid;
    // This rule lets the upload start and puts the refusal 0x0D among the data packets, unlike the
    // first case, where the command itself is refused.
    amid.refusalAmidData = 0x0D;
    const std::vector<Case> cases{
        {"refused", sim::ReplyRule::WithCode(0x0C), 0x0C, 0},
        {"no answer", sim::ReplyRule::WithFault(sim::ReplyFault::Missing), -2, 0},
        // The data stay; the refusal is marked.
        {"refusal amid the data", amid, -3, 512 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleOnLink on(LinkSerial);
        // The rule is tied to command 0x08, the one CmdUpChar sends. A refusal code comes back
        // unchanged as a positive result, while a missing answer gives -2.
        on.module().SetReply(0x08, c.rule);
        std::vector<std::uint8_t> out(2048);
        std::size_t length = 0;
        EXPECT_EQ(CmdUpChar(on.link(), kModuleAddress, 1, out, &length), c.result);
        // After a refusal amid the data the length is 513, one more than the 512 template bytes;
        // when no data came it is 0.
        EXPECT_EQ(length, c.stored);
    }
}

TEST(TemplateTransfer, BlockOnEveryLink) {
    for (const LinkUnderTest& l : kTransferLinks) {
        SCOPED_TRACE(l.name);
        ModuleOnLink on(l.kind);
        const auto bytes = Pattern(512, 11);
        std::copy(bytes.begin(), bytes.end(), on.module().Block16().begin());
        // The block starts as zeros, so the pattern found in it afterwards can only come from the
        // transfer.
        ModuleBlock16 block{};
        EXPECT_EQ(CmdReadBlock16(on.link(), kModuleAddress, &block), 0);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block.begin()));
    }
}

// Frames damaged on purpose: cut after a byte, a wrong sum, a wrong start, random bytes.
TEST(TemplateTransfer, DownCharWithFaults) {
    const auto bytes = Pattern(300, 4);
    // The command frame that goes out ahead of the data has 2 payload bytes and 11 bytes of
    // framing. It is sent undamaged, so the byte counts below start from 13.
    const std::size_t commandFrame = 13;
    {
        ModuleOnLink on(LinkSerial);
        FrameFaults faults;
        // The index counts from 0 and the byte at it is still sent: index 5 lets 6 bytes of the
        // first data frame out, 13 + 6 = 19 in total, and the call ends with -1.
        faults.breakIndex = 5;
        EXPECT_EQ(DownCharWithFaults(on.link(), kModuleAddress, 1, bytes.data(), 300, faults), -1);
        EXPECT_EQ(on.world.SerialPort(1).written.size(), commandFrame + 6);
    }
    {
        ModuleOnLink on(LinkSerial);
        FrameFaults faults;
        faults.forcedSum = 0x1234;
        // The result is 0 although the module drops both 128-byte packets, because the host gets
        // no answer to data packets and cannot notice.
        EXPECT_EQ(DownCharWithFaults(on.link(), kModuleAddress, 1, bytes.data(), 300, faults), 0);
        EXPECT_EQ(on.module().DroppedFrames(), 2) << "both data packets fail the module's sum";
        EXPECT_EQ(on.FrameSizes(PidEndData), std::vector<std::size_t>{44})
            << "the end packet goes the normal way";
    }
    for (const bool random : {false, true}) {
        ModuleOnLink on(LinkSerial);
        FrameFaults faults;
        // The start word differs from the usual 0xEF01 in its last byte, so the module recognises
        // no data frame.
        faults.headerWord = 0xEF02;
        faults.random = random;
        EXPECT_EQ(DownCharWithFaults(on.link(), kModuleAddress, 1, bytes.data(), 300, faults), 0);
        // The damage does not alter the sizes, with or without random bytes: 13 for the command, 2
        // * 139 for the data packets and 55 for the end packet make 346.
        EXPECT_EQ(on.world.SerialPort(1).written.size(), commandFrame + 2 * (128 + 11) + 44 + 11);
        EXPECT_EQ(on.FrameSizes(PidData), std::vector<std::size_t>{});
    }
    {
        ModuleOnLink on(LinkUsbDisk);
        FrameFaults faults;
        faults.breakIndex = 5;
        EXPECT_EQ(DownCharWithFaults(on.link(), kModuleAddress, 1, bytes.data(), 300, faults), 0)
            << "only a serial link's frames are damaged";
    }
}

TEST(TemplateTransfer, FrameWithOverrides) {
    // The packet is the part of a frame after the address: the id, a 2-byte length of 4 (two
    // payload bytes and the sum), the payload AB CD, and two bytes kept for the sum.
    const std::vector<std::uint8_t> packet{0x02, 0x00, 0x04, 0xAB, 0xCD, 0, 0};
    std::array<std::uint8_t, 16> frame{};
    std::size_t length = 0;
    // A forced sum of 0 means the real one is computed: 0x02 + 0x00 + 0x04 + 0xAB + 0xCD = 0x17E,
    // stored high byte first as 01 7E.
    ASSERT_TRUE(FrameWithOverrides(0x01020304, 0xEF01, 0, packet, 7, frame, length));
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 13),
              (std::vector<std::uint8_t>{0xEF, 0x01, 1, 2, 3, 4, 0x02, 0x00, 0x04, 0xAB, 0xCD, 0x01, 0x7E}));
    // Here both overrides are used: the start word and the sum are written as given, high byte
    // first, and the sum is not computed.
    ASSERT_TRUE(FrameWithOverrides(0x01020304, 0x1122, 0xBEEF, packet, 7, frame, length));
    EXPECT_EQ(frame[0], 0x11);
    EXPECT_EQ(frame[1], 0x22);
    EXPECT_EQ(frame[11], 0xBE);
    EXPECT_EQ(frame[12], 0xEF);
    EXPECT_FALSE(FrameWithOverrides(0, 0xEF01, 0, packet, 347, frame, length));
    EXPECT_FALSE(FrameWithOverrides(0, 0xEF01, 0, packet, 8, frame, length)) << "beyond the packet";
    // The whole frame needs 13 bytes, 6 for start word and address plus the 7 of the packet, so an
    // output of 12 is refused.
    EXPECT_FALSE(FrameWithOverrides(0, 0xEF01, 0, packet, 7, std::span(frame).first(12), length));
    EXPECT_EQ(length, 0u);
}

// Gives the file tests paths in the test temp folder under a common prefix, and raw access to the
// bytes. The tests remove the files they leave there themselves.
class TemplateFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const {
        return ::testing::TempDir() + "module_transfers_" + name;
    }
    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps Windows from turning 0x0A bytes into line ends. The stream is a
        // temporary, so the file is flushed and closed when the statement ends, before the code
        // under test opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened reads as an empty vector, not as an error.
    static std::vector<std::uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(TemplateFiles, RoundTripOnEveryLink) {
    for (const LinkUnderTest& l : kTransferLinks) {
        SCOPED_TRACE(l.name);
        ModuleOnLink on(l.kind);
        const auto stored = Pattern(512, 8);
        std::copy(stored.begin(), stored.end(), on.module().CharBuffer(1).begin());
        const std::string path = Path("up.tpl");
        EXPECT_EQ(UpCharToFile(on.link(), kModuleAddress, 1, path.c_str()), 0);
        EXPECT_EQ(Read(path), stored);
        // The file goes back into buffer 2, not 1, so the comparison cannot succeed on the bytes
        // stored at the start.
        EXPECT_EQ(DownCharFromFile(on.link(), kModuleAddress, 2, path.c_str()), 0);
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), on.module().CharBuffer(2).begin()));
        std::remove(path.c_str());
    }
}

#if !defined(_WIN32)
TEST_F(TemplateFiles, AFullDiskGivesMinusEightAndLeavesNoFile) {
    ModuleOnLink on(LinkSerial);
    const auto stored = Pattern(512, 8);
    std::copy(stored.begin(), stored.end(), on.module().CharBuffer(1).begin());
    const std::string path = Path("full.tpl");
    {
        // The limit of 100 bytes stops the 512-byte template partway through the write. The inner
        // scope lifts it before the result on disk is checked.
        kestrane::testing::FileSizeLimit full(100);
        EXPECT_EQ(UpCharToFile(on.link(), kModuleAddress, 1, path.c_str()), -8);
    }
    std::ifstream left(path);
    EXPECT_FALSE(left.good()) << "the half-written template is removed";
}
#endif

// The result tells the stages apart: -6 when the output file cannot be created, -7 when the input
// cannot be opened, -8 when it is too large, and the module's own code when it refuses.
TEST_F(TemplateFiles, Failures) {
    ModuleOnLink on(LinkSerial);
    const std::string noFolder = Path("missing/x.tpl");
    EXPECT_EQ(UpCharToFile(on.link(), kModuleAddress, 1, noFolder.c_str()), -6);
    EXPECT_EQ(on.module().Received().size(), 1u) << "the template was read first";
    on.module().SetReply(0x08, sim::ReplyRule::WithCode(0x0C));
    const std::string refused = Path("refused.tpl");
    EXPECT_EQ(UpCharToFile(on.link(), kModuleAddress, 1, refused.c_str()), 0x0C);
    EXPECT_TRUE(Read(refused).empty()) << "no file for a refused template";
    EXPECT_EQ(DownCharFromFile(on.link(), kModuleAddress, 1, noFolder.c_str()), -7);

    // The earlier uploads are already in the module's log, so the check compares with this count
    // and not with zero.
    const std::size_t before = on.module().Received().size();
    const std::string big = Path("big.tpl");
    Write(big, Pattern(2049, 1));
    EXPECT_EQ(DownCharFromFile(on.link(), kModuleAddress, 1, big.c_str()), -8);
    EXPECT_EQ(on.module().Received().size(), before) << "nothing sent for a file over 2048 bytes";
    // 2048 bytes is the largest size accepted. It goes as 15 data packets, 1920 bytes, and an end
    // packet with the last 128.
    Write(big, Pattern(2048, 1));
    EXPECT_EQ(DownCharFromFile(on.link(), kModuleAddress, 1, big.c_str()), 0);
    EXPECT_EQ(on.FrameSizes(PidData).size(), 15u);
    std::remove(big.c_str());
}

}  // namespace
}  // namespace kestrane::test

namespace kestrane::test {
namespace {

// The fast links hand on the transport's own result: the SCSI request's 1, the
// pipe codes (16 for a read that failed 12 times, -1 for a split transfer whose
// first piece failed).
TEST(FastLinkTransfers, PassTheTransportsResultOn) {
    // `image` chooses between the image and the template upload, because the same failure gives
    // different results on the pipes.
    struct Case {
        const char* name;
        LinkKind kind;
        bool image;
        ModuleResult result;
    };
    for (const Case& c :
         {Case{"usb disk template", LinkUsbDisk, false, 1}, Case{"usb disk image", LinkUsbDisk, true, 1},
          Case{"pipes template", LinkPipes, false, 16}, Case{"pipes image", LinkPipes, true, -1}}) {
        SCOPED_TRACE(c.name);
        ModuleOnLink on(c.kind);
        // The request after the command's write fails.
        on.world.SetRequestFault(static_cast<int>(on.world.Requests().size()) + 2, {});
        // Pipe reads have their own fault switch; the request fault set above is for the disk.
        if (c.kind == LinkPipes) on.bench.pipes->FailReads(12);
        std::vector<std::uint8_t> out(module::kModuleImageBytes, 0xAA);
        // The length starts at 99, so a 0 afterwards shows that the failed upload cleared it.
        // CmdUpImage takes no length, hence the test on c.image below.
        std::size_t length = 99;
        const ModuleResult result =
            c.image ? CmdUpImage(on.link(), kModuleAddress, out.data(), nullptr)
                    : CmdUpChar(on.link(), kModuleAddress, 1, std::span(out).first(512), &length);
        EXPECT_EQ(result, c.result);
        if (!c.image) {
            EXPECT_EQ(length, 0u);
        }
        EXPECT_EQ(on.module().Received().size(), 1u) << "the command went out";
    }
}

}  // namespace
}  // namespace kestrane::test
