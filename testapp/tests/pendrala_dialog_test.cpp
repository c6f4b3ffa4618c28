// The shipped Pendrala.exe under Wine with the stand-in libraries: its resource, the whole road a user
// takes, the start without libraries, a run without scanner, a refused capture and missing exports; and
// one capture through the real capture library over its simulated scanner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bench_capture_golden.h"
#include "call_log.h"
#include "capture_oracle.h"
#include "dialog_driver.h"
#include "resource.h"
#include "scanner_steps.h"
#include "standin_image.h"
#include "standin_script.h"

namespace pendrala::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Eight lower-case digits with leading zeros, the form in which the call log writes a fingerprint:
// 0xAB gives "000000ab". Together with the closing zero that takes 9 of the 16 characters.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

unsigned RawFingerprint(int captureNumber) {
    const auto image = standin::FingerImage(captureNumber);
    return standin::Fingerprint(image.data(), image.size());
}

// The GUI tests share one screen: one at a time, so that no other program's window covers a picture.
class PendralaDialog : public ::testing::Test {
protected:
    // The mutex is created unowned and then waited for, so a test in another process that uses the
    // same name holds this one up until its TearDown. The wait has no time limit.
    void SetUp() override {
        m_screen = CreateMutexW(nullptr, FALSE, L"Local\\LanrikPendralaDialogScreen");
        WaitForSingleObject(m_screen, INFINITE);
    }
    // Release comes before close: closing the handle does not give up ownership, and another
    // process would go on waiting while this thread lives.
    void TearDown() override {
        ReleaseMutex(m_screen);
        CloseHandle(m_screen);
    }

    // The scratch folder's name: the test's own.
    static std::wstring Name() {
        // Widening character by character is enough because a test name is a C++ identifier in
        // plain ASCII. A test that starts several programs appends a suffix, so that each run has
        // its own folder.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return std::wstring(name.begin(), name.end());
    }

    // Initialise, channel count and image size, checked.
    static void Prepare(PendralaRun& run) {
        // The order matters: the size step needs a channel selected from the list, and a capture
        // does nothing before the size step. Press returns the messages that the click brought up,
        // so an empty result means the step went through silently. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        ASSERT_THAT(run.Press(IDC_INIT), ElementsAre(L"初始化成功"));
        ASSERT_THAT(run.Press(IDC_CHANNEL_COUNT), IsEmpty());
        ASSERT_THAT(run.Press(IDC_IMAGE_SIZE), IsEmpty());
    }

private:
    HANDLE m_screen = nullptr;
};

// Walks the dialog's child windows in their stacking order, which for a dialog is the order of its
// template and so the tab order, and compares them one by one with a table.
TEST_F(PendralaDialog, ResourceHasTheCaptionAndControlsInTabOrderWithoutDefaultButton) {
    PendralaRun run(Name(), {});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.StartupMessages(), IsEmpty());
    struct Control {
        int id;
        const wchar_t* kind;
        const wchar_t* text;
    };
    // The ids stand here as plain numbers, apart from the constants in resource.h. Labels and the
    // frame around the channel controls have -1, as nothing addresses them by id.
    const Control expected[] = {
        {-1, L"Static", L"最大宽度："},  {1004, L"Edit", L""},
        {-1, L"Static", L"最大高度："},  {1005, L"Edit", L""},
        {-1, L"Static", L"通道数量："},  {1008, L"ComboBox", L""},
        {1000, L"Button", L"初始化"},    {1009, L"Button", L"通道数量"},
        {1001, L"Button", L"长宽信息"},  {1003, L"Button", L"关闭设备"},
        {1002, L"Button", L"采集指纹1"}, {1006, L"Button", L"清空数据"},
        {1007, L"Static", L""},          {1011, L"Static", L"操作耗时："},
        {1010, L"Static", L""},          {-1, L"Button", L"通道信息"},
        {1012, L"Button", L"采集指纹2"}, {1013, L"Button", L"对比指纹"},
    };
    // GW_CHILD gives the first child and GW_HWNDNEXT the one after it, so a control that was
    // moved, added or dropped shifts the comparison from that row on.
    HWND child = GetWindow(run.Dialog(), GW_CHILD);
    for (const Control& control : expected) {
        ASSERT_NE(child, nullptr);
        wchar_t kind[32] = {};
        wchar_t text[64] = {};
        GetClassNameW(child, kind, 32);
        GetWindowTextW(child, text, 64);
        // The template keeps an id in 16 bits, so -1 may come back as 65535. The cast to short
        // turns both forms into -1 and leaves ids such as 1004 as they are.
        EXPECT_EQ(static_cast<int>(static_cast<short>(GetDlgCtrlID(child))), control.id);
        EXPECT_STREQ(kind, control.kind);
        EXPECT_STREQ(text, control.text);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        // A default button has another type value than BS_PUSHBUTTON, so this comparison proves
        // there is none. The Button with id -1 is skipped, as it is the frame and not something to
        // press.
        if (wcscmp(kind, L"Button") == 0 && control.id != -1) {
            EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << control.id;
        }
        // Both size fields are for display: the program fills them and the user cannot type into
        // them.
        if (wcscmp(kind, L"Edit") == 0) {
            EXPECT_FALSE(IsWindowEnabled(child));
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // After the last row no child may be left, or the dialog has a control that the table lacks.
    EXPECT_EQ(child, nullptr);
    EXPECT_NE(GetWindowLongW(run.Dialog(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(run.CloseDialog(), 0u);
}

// Reads the file's resources without starting the program, so it needs neither the fixture nor its
// screen mutex.
TEST(PendralaFile, CarriesIconVersionAndManifest) {
    const std::wstring exe = FromUnixPath(PENDRALA_EXE);
    DWORD ignored = 0;
    // The size is 0 when the file has no version resource. The vector is then empty and the next
    // check stops the test before anything is read from it.
    std::vector<std::uint8_t> info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The query returns a pointer into info, not a copy, so info has to outlive fixed and the
    // strings queried below.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit numbers, the higher one first: 0x00010000 is 1.0 and 0x00000001
    // is 0.1, together version 1.0.0.1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    // 0804 is the language, simplified Chinese, and 04B0 the Unicode code page. The strings are
    // found only under the pair with which the resource was built.
    for (const wchar_t* entry :
         {L"\\StringFileInfo\\080404B0\\OriginalFilename", L"\\StringFileInfo\\080404B0\\InternalName"}) {
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(info.data(), entry, reinterpret_cast<void**>(&value), &length)) << entry;
        EXPECT_STREQ(value, L"Pendrala.exe");
    }
    // Mapped as a data file, the program's code does not run and its imports are not resolved;
    // that is enough to look up resources.
    const HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14)), nullptr);  // the icon
    // Type 24 is a manifest, and id 1 is the one Windows applies when it starts a program. Under
    // another id it would be in the file without effect.
    const HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, manifest)));
    // A resource has no closing zero, so the length comes from SizeofResource. The string is a
    // copy and does not depend on the mapping that is freed below.
    const std::string text(bytes, SizeofResource(image, manifest));
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
    FreeLibrary(image);
}

TEST_F(PendralaDialog, WholeRoadFromInitialiseToClear) {
    PendralaRun run(Name(), {.script = "quality=77;similarity=0.75"});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.StartupMessages(), IsEmpty());
    EXPECT_FALSE(run.FileExists(standin::kCallLogName));  // nothing touches the scanner at start

    EXPECT_THAT(run.Press(IDC_INIT), ElementsAre(L"初始化成功"));
    // The time differs from run to run, so the line is checked for its form and for the text that
    // follows the time, here none.
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"")) << run.Text(IDC_RESULT_LINE);
    // Initialise also reads the description, whose byte 0 is the scanner type that the compare
    // hands to the matcher further down.
    EXPECT_THAT(run.CallsSinceMark(), ElementsAre("LIVESCAN_Init", "LIVESCAN_GetDesc"));

    run.MarkCalls();
    EXPECT_THAT(run.Press(IDC_CHANNEL_COUNT), IsEmpty());
    // The second press must replace the list and not add to it, so a single entry "0" remains.
    EXPECT_THAT(run.Press(IDC_CHANNEL_COUNT), IsEmpty());
    EXPECT_THAT(run.ChannelEntries(), ElementsAre(L"0"));
    EXPECT_EQ(run.SelectedChannel(), 0);

    EXPECT_THAT(run.Press(IDC_IMAGE_SIZE), IsEmpty());
    EXPECT_EQ(run.Text(IDC_WIDTH_EDIT), L"256");
    EXPECT_EQ(run.Text(IDC_HEIGHT_EDIT), L"360");

    for (int set : {1, 2}) {
        // A new mark in each round limits the list of calls to this one capture.
        run.MarkCalls();
        EXPECT_THAT(run.Press(set == 1 ? IDC_CAPTURE1 : IDC_CAPTURE2), IsEmpty());
        EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，图像质量：77")) << run.Text(IDC_RESULT_LINE);
        // The BMP image is read before the raw one, the score is taken from the raw image, and the
        // capture is ended last. The fingerprint of the second round differs if the score was
        // taken from the first image.
        EXPECT_THAT(run.CallsSinceMark(), ElementsAre("LIVESCAN_GetMaxImageSize 0", "LIVESCAN_BeginCapture 0",
                                                      "LIVESCAN_GetFPBmpData 0", "LIVESCAN_GetFPRawData 0",
                                                      "FP_GetQualityScore raw=" + Hex(RawFingerprint(set)),
                                                      "LIVESCAN_EndCapture 0"));
        const auto image = standin::FingerImage(set);
        const std::wstring file = set == 1 ? L"fp1.bmp" : L"fp2.bmp";
        EXPECT_EQ(run.ReadFile(file), standin::GreyBmp(image, 256, 360)) << set;
        const int frame = set == 1 ? IDC_PICTURE1 : IDC_PICTURE2;
        // The frame takes the size of the image once a picture is shown, one pixel for one, which
        // the pixel checks below rely on.
        const SIZE size = run.FrameSize(frame);
        EXPECT_EQ(size.cx, 256);
        EXPECT_EQ(size.cy, 360);
        // The picture on the screen is the image, top row first.
        for (const POINT p : {POINT{30, 20}, POINT{128, 60}, POINT{200, 90}, POINT{5, 5}}) {
            // The image is stored row by row from the top, 256 bytes to a row: the point (30, 20)
            // is byte 20 * 256 + 30 = 5150. A picture shown upside down would have row 339 there.
            const std::uint8_t grey = image[static_cast<size_t>(p.y) * 256 + p.x];
            EXPECT_EQ(run.ScreenPixel(frame, p.x, p.y), RGB(grey, grey, grey))
                << set << " " << p.x << "," << p.y;
        }
    }
    // The header as the BMP layout has it, told here on its own.
    const auto fp1 = run.ReadFile(L"fp1.bmp");
    // 14 + 40 bytes of headers and 256 palette entries of 4 bytes make 1078; with 256 * 360 =
    // 92160 pixels that is 93238. A row of 256 bytes is a multiple of 4 and needs no padding.
    ASSERT_EQ(fp1.size(), 93238u);
    EXPECT_EQ(fp1[0], 'B');
    // The fields are little-endian and their low two bytes are enough here: 1078 is 0x0436, stored
    // as 36 04, and 360 is 0x0168, stored as 68 01.
    EXPECT_EQ(fp1[10] | fp1[11] << 8, 1078);
    EXPECT_EQ(fp1[18] | fp1[19] << 8, 256);
    EXPECT_EQ(fp1[22] | fp1[23] << 8, 360);

    run.MarkCalls();
    EXPECT_THAT(run.Press(IDC_COMPARE), IsEmpty());
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，相似度：0.750000")) << run.Text(IDC_RESULT_LINE);
    const auto calls = run.CallsSinceMark();
    // Stops the test on a wrong count, as the checks below index the list directly.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "FP_Begin");
    // The first extraction gets the raw image of set 1 and the second that of set 2.
    // "feature=zero" says that the feature buffer was still zeroed when the call came in.
    EXPECT_EQ(calls[1],
              "FP_FeatureExtract type=59 finger=11 raw=" + Hex(RawFingerprint(1)) + " feature=zero");
    EXPECT_EQ(calls[2],
              "FP_FeatureExtract type=59 finger=11 raw=" + Hex(RawFingerprint(2)) + " feature=zero");
    // Finding the name at position 0 means that the entry starts with it; the arguments logged
    // after it are left open.
    EXPECT_EQ(calls[3].rfind("FP_FeatureMatch", 0), 0u);
    EXPECT_EQ(calls[4], "FP_End");
    SaveScreenshot(L"pendrala-road.png");

    EXPECT_THAT(run.Press(IDC_CLOSE), ElementsAre(L"关闭成功"));
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L""));
    // A capture after close fails in the library; the compare still runs on the stored images.
    EXPECT_THAT(run.Press(IDC_CAPTURE1), ElementsAre(L"设备未初始化"));
    EXPECT_THAT(run.Press(IDC_COMPARE), IsEmpty());

    // Kept for comparison because its time cannot be foretold: clear empties the sizes, the list
    // and the pictures but leaves the result line.
    const std::wstring lineBeforeClear = run.Text(IDC_RESULT_LINE);
    EXPECT_THAT(run.Press(IDC_CLEAR_DATA), IsEmpty());
    EXPECT_EQ(run.Text(IDC_WIDTH_EDIT), L"");
    EXPECT_EQ(run.Text(IDC_HEIGHT_EDIT), L"");
    EXPECT_THAT(run.ChannelEntries(), IsEmpty());
    EXPECT_EQ(run.Text(IDC_RESULT_LINE), lineBeforeClear);
    // The redraw takes the pictures off the screen.
    EXPECT_EQ(run.ScreenPixel(IDC_PICTURE1, 128, 60), GetSysColor(COLOR_BTNFACE));
    SaveScreenshot(L"pendrala-cleared.png");
    EXPECT_EQ(run.CloseDialog(), 0u);
}

// The test variant of the capture library in place of the stand-in: the scanner is simulated, all else is
// what ships. fp1.bmp must be the very BMP image that the library's own tests pin.
TEST_F(PendralaDialog, CapturesThroughTheCaptureLibraryFromTheSimulatedScanner) {
    PendralaRun run(Name(),
                    {.script = "quality=77;similarity=0.75", .kestraneFile = FromUnixPath(KESTRANE_SIM_DLL)});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.StartupMessages(), IsEmpty());
    Prepare(run);
    EXPECT_EQ(run.Text(IDC_WIDTH_EDIT), L"256");
    EXPECT_EQ(run.Text(IDC_HEIGHT_EDIT), L"360");
    EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，图像质量：77")) << run.Text(IDC_RESULT_LINE);
    const auto fp1 = run.ReadFile(L"fp1.bmp");
    // The size is checked first, then a hash of the whole file against the value pinned for the
    // library's own tests.
    ASSERT_EQ(fp1.size(), kestrane::testing::kBenchBmpBytes);
    EXPECT_EQ(kestrane::oracle::Fnv1a(fp1.data(), fp1.size()), kestrane::testing::kBenchBmpFnv1a);
    EXPECT_THAT(run.Press(IDC_CAPTURE2), IsEmpty());
    const auto fp2 = run.ReadFile(L"fp2.bmp");
    // The simulated scanner delivers the same image again, so both files have the same hash.
    EXPECT_EQ(kestrane::oracle::Fnv1a(fp2.data(), fp2.size()), kestrane::testing::kBenchBmpFnv1a);
    SaveScreenshot(L"pendrala-simulated-scanner.png");

    run.MarkCalls();
    EXPECT_THAT(run.Press(IDC_COMPARE), IsEmpty());
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，相似度：0.750000")) << run.Text(IDC_RESULT_LINE);
    // The matcher gets the scanner type that the capture library's description read put in byte 0.
    const auto calls = run.CallsSinceMark();
    ASSERT_GE(calls.size(), 3u);
    // Compared only up to "raw=", so the type and the finger code are checked and the fingerprint
    // is not.
    EXPECT_EQ(calls[1].rfind("FP_FeatureExtract type=59 finger=11 raw=", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2].rfind("FP_FeatureExtract type=59 finger=11 raw=", 0), 0u) << calls[2];

    EXPECT_THAT(run.Press(IDC_CLOSE), ElementsAre(L"关闭成功"));
    EXPECT_THAT(run.Press(IDC_CAPTURE1), ElementsAre(L"设备未初始化"));
    EXPECT_THAT(run.Press(IDC_CLEAR_DATA), IsEmpty());
    EXPECT_THAT(run.ChannelEntries(), IsEmpty());
    EXPECT_EQ(run.CloseDialog(), 0u);
}

TEST_F(PendralaDialog, WithoutLibrariesTellsBothAtStartAndEveryButtonRefuses) {
    // An empty name leaves the library out altogether; other tests give the name of a single
    // export to leave out.
    PendralaRun run(Name(), {.kestrane = L"", .ordavel = L""});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.StartupMessages(), ElementsAre(L"找不到Kestrane.dll", L"找不到Ordavel.dll"));
    // No step before these has succeeded, yet the answer is about the missing function: the image
    // size does not ask for a channel and the compare does not ask for initialising. The function
    // pointers are therefore checked first.
    const struct {
        int button;
        const wchar_t* message;
    } cases[] = {
        {IDC_INIT, L"m_init指针为空"},
        {IDC_CHANNEL_COUNT, L"m_getCount指针为空"},
        {IDC_IMAGE_SIZE, L"m_getMaxWH指针为空"},
        {IDC_CLOSE, L"m_close指针为空"},
        {IDC_CAPTURE1, L"获取图像的函数指针为空"},
        {IDC_CAPTURE2, L"获取图像的函数指针为空"},
        {IDC_COMPARE, L"个别对比函数为空指针"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(run.Press(c.button), ElementsAre(c.message)) << c.button;
    }
    // Clear calls no library function and works without them, also with nothing listed.
    EXPECT_THAT(run.Press(IDC_CLEAR_DATA), IsEmpty());
    EXPECT_EQ(run.CloseDialog(), 0u);
}

TEST_F(PendralaDialog, LibrariesPlantedInTheWorkingDirectoryAreNotLoaded) {
    // The libraries lie in the folder the program is started in. It must give the same two
    // messages as with no libraries at all, which shows that this folder is not searched.
    PendralaRun run(Name(), {.plantedFolder = L"planted"});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.StartupMessages(), ElementsAre(L"找不到Kestrane.dll", L"找不到Ordavel.dll"));
}

// The score is optional for a capture: without the matcher the file is still saved and the line
// ends after the time. The compare cannot do without it and refuses.
TEST_F(PendralaDialog, WithoutOrdavelCapturesShowTheTimeAlone) {
    PendralaRun run(Name(), {.ordavel = L""});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.StartupMessages(), ElementsAre(L"找不到Ordavel.dll"));
    Prepare(run);
    EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"")) << run.Text(IDC_RESULT_LINE);
    EXPECT_FALSE(run.ReadFile(L"fp1.bmp").empty());
    EXPECT_THAT(run.Press(IDC_COMPARE), ElementsAre(L"个别对比函数为空指针"));
}

TEST_F(PendralaDialog, WithoutScannerInitialiseShowsTheSearchTimeAndTheLibrarysText) {
    PendralaRun run(Name(), {.script = "LIVESCAN_Init=-4"});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.Press(IDC_INIT), ElementsAre(L"设备不存在"));
    // The failed search for a scanner is timed too, so the line is set although the step ends in a
    // message.
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L""));
    EXPECT_THAT(run.Press(IDC_CHANNEL_COUNT), ElementsAre(L"设备未初始化"));
    EXPECT_THAT(run.ChannelEntries(), IsEmpty());
    // This refusal is the program's own: the failed count listed no channel, so none is selected.
    EXPECT_THAT(run.Press(IDC_IMAGE_SIZE), ElementsAre(L"请选择一个通道"));
    // With no description read the scanner type is still 0, which the compare takes as not
    // initialised.
    EXPECT_THAT(run.Press(IDC_COMPARE), ElementsAre(L"需要初始化指纹仪"));
}

TEST_F(PendralaDialog, RefusedTriggerLeavesTheCaptureBegunUntilInitialise) {
    // "0*1" makes the BMP read return 0 for one call; later calls succeed again.
    PendralaRun run(Name(), {.script = "LIVESCAN_GetFPBmpData=0*1"});
    ASSERT_NE(run.Dialog(), nullptr);
    Prepare(run);
    run.MarkCalls();
    const std::wstring lineBefore = run.Text(IDC_RESULT_LINE);
    EXPECT_THAT(run.Press(IDC_CAPTURE1), ElementsAre(L"其它错误"));
    // After the refused read the error text is fetched and the step stops there, with no call that
    // ends the capture.
    EXPECT_THAT(run.CallsSinceMark(), ElementsAre("LIVESCAN_GetMaxImageSize 0", "LIVESCAN_BeginCapture 0",
                                                  "LIVESCAN_GetFPBmpData 0", "LIVESCAN_GetErrorInfo 0"));
    EXPECT_FALSE(run.FileExists(L"fp1.bmp"));
    EXPECT_EQ(run.Text(IDC_RESULT_LINE), lineBefore);
    // The second press gets no further than beginning, as the library still holds the first
    // capture open. Initialising resets that, and the next press goes through.
    EXPECT_THAT(run.Press(IDC_CAPTURE1), ElementsAre(L"其它错误(未结束采集)"));
    EXPECT_THAT(run.Press(IDC_INIT), ElementsAre(L"初始化成功"));
    EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
    // The first file saved holds image 2, since the refused attempt has used up number 1.
    EXPECT_EQ(run.ReadFile(L"fp1.bmp"), standin::GreyBmp(standin::FingerImage(2), 256, 360));
}

TEST_F(PendralaDialog, CaptureBeforeTheImageSizeStepDoesNothing) {
    PendralaRun run(Name(), {});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.Press(IDC_INIT), ElementsAre(L"初始化成功"));
    EXPECT_THAT(run.Press(IDC_CHANNEL_COUNT), IsEmpty());
    run.MarkCalls();
    EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
    // The step asks for the size, finds no buffers made for it and returns without a message,
    // before a capture is begun.
    EXPECT_THAT(run.CallsSinceMark(), ElementsAre("LIVESCAN_GetMaxImageSize 0"));
    EXPECT_FALSE(run.FileExists(L"fp1.bmp"));
}

TEST_F(PendralaDialog, UnwritableFileIsReportedAndThePictureLeftAsItWas) {
    PendralaRun run(Name(), {});
    ASSERT_NE(run.Dialog(), nullptr);
    Prepare(run);
    // A folder where the file should go: it cannot be created.
    CreateDirectoryW((run.Folder() + L"\\fp1.bmp").c_str(), nullptr);
    const SIZE before = run.FrameSize(IDC_PICTURE1);
    // The message gives the full path, which also shows that the file is meant for the program's
    // folder.
    EXPECT_THAT(run.Press(IDC_CAPTURE1), ElementsAre(L"无法保存文件：" + run.Folder() + L"\\fp1.bmp"));
    const SIZE after = run.FrameSize(IDC_PICTURE1);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
    // The capture was ended all the same: the next one begins.
    EXPECT_THAT(run.Press(IDC_CAPTURE2), IsEmpty());
}

TEST_F(PendralaDialog, ProgramFolderOfMoreThan200CharactersGetsItsFiles) {
    // A folder of 230 characters: its path does not fit a 200-character buffer but does fit the system's
    // old path limit, under which the program still starts.
    wchar_t current[MAX_PATH] = {};
    // GetCurrentDirectoryW returns the length without the closing zero, and the -1 takes off the
    // one that std::size counts. With a current folder of 60 characters, base is 60 + 9 = 69.
    const size_t base = GetCurrentDirectoryW(MAX_PATH, current) + std::size(L"\\scratch\\") - 1;
    // Keeps the subtraction below from wrapping around, as it is unsigned: at the limit, base =
    // 210, it still leaves 230 - 210 - 11 = 9 letters.
    if (base + 20 > 230) {
        GTEST_SKIP() << "the build folder's path is too long for this test";
    }
    // The prefix has 11 characters and the rest is filled up: with base 69 that is 150 letters,
    // and 69 + 11 + 150 = 230. The picture's path then has 238, still under MAX_PATH.
    PendralaRun run(L"LongFolder-" + std::wstring(230 - base - 11, L'd'), {});
    ASSERT_EQ(run.Folder().size(), 230u);
    ASSERT_NE(run.Dialog(), nullptr);
    Prepare(run);
    EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
    EXPECT_EQ(run.ReadFile(L"fp1.bmp"), standin::GreyBmp(standin::FingerImage(1), 256, 360));
}

TEST_F(PendralaDialog, MissingExportsLeaveOnlyTheirButtonsRefusing) {
    {
        PendralaRun run(Name() + L"-quality", {.ordavel = L"FP_GetQualityScore"});
        Prepare(run);
        EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
        EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"")) << run.Text(IDC_RESULT_LINE);
        EXPECT_THAT(run.Press(IDC_CAPTURE2), IsEmpty());
        EXPECT_THAT(run.Press(IDC_COMPARE), IsEmpty());
        // The compare does not need the score function. No script sets a similarity here, and the
        // line shows 0.
        EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，相似度：0.000000"))
            << run.Text(IDC_RESULT_LINE);
    }
    // The compare needs all four of these and refuses when any one is missing, while captures go
    // on working.
    for (const wchar_t* missing : {L"FP_Begin", L"FP_FeatureExtract", L"FP_FeatureMatch", L"FP_End"}) {
        PendralaRun run(Name() + L"-" + missing, {.ordavel = missing});
        Prepare(run);
        EXPECT_THAT(run.Press(IDC_CAPTURE1), IsEmpty());
        EXPECT_THAT(run.Press(IDC_COMPARE), ElementsAre(L"个别对比函数为空指针")) << missing;
    }
    {
        // With no function to ask for the error text, the message is the bare code.
        PendralaRun run(Name() + L"-errorinfo",
                        {.script = "LIVESCAN_Init=-4", .kestrane = L"LIVESCAN_GetErrorInfo"});
        EXPECT_THAT(run.Press(IDC_INIT), ElementsAre(L"-4"));
    }
}

// A count from a faulty library: the list is filled up to its bound at once, and clear empties it at once.
TEST_F(PendralaDialog, HugeChannelCountFillsTheListUpToItsBoundAndClearEmptiesIt) {
    // The script returns the largest int. Listing that many entries would keep the dialog busy for
    // a very long time, so the bound decides how many are added.
    PendralaRun run(Name(), {.script = "LIVESCAN_GetChannelCount=2147483647"});
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_THAT(run.Press(IDC_INIT), ElementsAre(L"初始化成功"));
    EXPECT_THAT(run.Press(IDC_CHANNEL_COUNT), IsEmpty());
    const auto entries = run.ChannelEntries();
    ASSERT_EQ(entries.size(), static_cast<size_t>(ScannerSteps::kMaxListedChannels));
    // Entries are numbered from 0, so the last one is the bound less one.
    EXPECT_EQ(entries.back(), std::to_wstring(ScannerSteps::kMaxListedChannels - 1));
    EXPECT_EQ(run.SelectedChannel(), 0);
    EXPECT_THAT(run.Press(IDC_CLEAR_DATA), IsEmpty());
    EXPECT_THAT(run.ChannelEntries(), IsEmpty());
    EXPECT_EQ(run.CloseDialog(), 0u);
}

TEST_F(PendralaDialog, QualityFailureIsReportedForTheFirstCaptureOnly) {
    // The score function fails with -2 and still writes 12. The number is shown after both
    // captures, but only the first one also brings up the error message.
    PendralaRun run(Name(), {.script = "FP_GetQualityScore=-2;quality=12"});
    Prepare(run);
    EXPECT_THAT(run.Press(IDC_CAPTURE1), ElementsAre(L"内存分配失败，没有分配到足够的内存"));
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，图像质量：12"));
    EXPECT_THAT(run.Press(IDC_CAPTURE2), IsEmpty());
    EXPECT_TRUE(IsTimedLine(run.Text(IDC_RESULT_LINE), L"，图像质量：12"));
}

}  // namespace
}  // namespace pendrala::testing
