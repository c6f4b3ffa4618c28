// LIVESCAN_Setup as a host program meets it: the test variant of Kestrane.dll
// loaded beside this program (over the simulated scanner), called from a host
// thread with a window of its own, the dialog read back and driven from here.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Kestrane.h"
#include "capture_setup_ids.h"
#include "kestrane_dll.h"
#include "modal_dialog.h"
#include "window_driver.h"

namespace kestrane::testing {
namespace {

using lanrik::gui::MessageBoxSeen;
using lanrik::gui::WindowText;

constexpr wchar_t kCaption[] = L"采集器属性设置";
constexpr wchar_t kGammaSet[] = L"设置GAMMA值成功！";
constexpr wchar_t kOutOfRange[] = L"参数错误！";

using SetupFn = int(__stdcall*)();

// Wine leaves top-level windows to a window manager unless told otherwise;
// with none running it places them late and waits two seconds for each one
// it hides. Set for this program before its first window, when Wine reads it.
const bool kWindowsUnmanaged = [] {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring name = std::wstring(path).substr(std::wstring(path).find_last_of(L'\\') + 1);
    const std::wstring key = L"Software\\Wine\\AppDefaults\\" + name + L"\\X11 Driver";
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", REG_SZ, L"N", sizeof(L"N")) ==
           ERROR_SUCCESS;
}();

// The thread of a host program's user interface: a shown, active top-level
// window (or none), then LIVESCAN_Setup, whose modal loop runs here.
class HostThread {
public:
    HostThread(const KestraneDll& dll, bool withWindow)
        : m_setup(reinterpret_cast<SetupFn>(
              reinterpret_cast<void (*)()>(GetProcAddress(dll.module(), "LIVESCAN_Setup")))),
          m_thread([this, withWindow] { Run(withWindow); }) {
        while (!m_ready) Sleep(5);
    }
    ~HostThread() {
        // A dialog that a failed test left open is closed, so that the thread ends.
        while (!m_returned) {
            if (const HWND dialog = lanrik::gui::FindDialog({.thread = m_threadId})) {
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            }
            Sleep(20);
        }
        m_thread.join();
    }
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    HWND Window() const { return m_window; }
    bool WindowEnabled() const { return IsWindowEnabled(m_window) != FALSE; }
    // The dialog the call shows on this thread once it has set itself up; none
    // when none comes.
    HWND WaitForDialog(DWORD patienceMs = lanrik::gui::kPatienceMs) const {
        const HWND dialog = lanrik::gui::WaitForDialog({.thread = m_threadId}, patienceMs);
        lanrik::gui::Settle(dialog);
        return dialog;
    }
    // Whether LIVESCAN_Setup returned within the patience.
    bool WaitForReturn(DWORD patienceMs = lanrik::gui::kPatienceMs) const {
        const DWORD deadline = GetTickCount() + patienceMs;
        while (!m_returned && GetTickCount() < deadline) Sleep(5);
        return m_returned;
    }
    int Result() const { return m_result; }
    // Whether the host window could be used again once the call returned.
    bool WindowEnabledAtReturn() const { return m_enabledAtReturn; }

private:
    void Run(bool withWindow) {
        m_threadId = GetCurrentThreadId();
        if (withWindow) {
            m_window = CreateWindowExW(0, L"STATIC", L"Host program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 150,
                                       120, 640, 420, nullptr, nullptr, nullptr, nullptr);
            SetForegroundWindow(m_window);
            SetActiveWindow(m_window);
        }
        m_ready = true;
        m_result = m_setup();
        if (m_window != nullptr) {
            m_enabledAtReturn = IsWindowEnabled(m_window) != FALSE;
            DestroyWindow(m_window);
        }
        m_returned = true;
    }

    SetupFn m_setup;
    HWND m_window = nullptr;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_returned{false};
    std::atomic<int> m_result{0};
    std::atomic<bool> m_enabledAtReturn{false};
    std::thread m_thread;
};

// Types a text into the GAMMA edit and presses OK: the message boxes that
// follow, each closed with OK.
std::vector<MessageBoxSeen> TypeAndConfirm(HWND dialog, const wchar_t* typed) {
    SetDlgItemTextW(dialog, IDC_GAMMA_EDIT, typed);
    return lanrik::gui::ClickTakingMessages(GetDlgItem(dialog, IDOK), [dialog] {
        return lanrik::gui::FindDialog({.caption = L"Kestrane", .exclude = dialog});
    });
}

std::vector<std::wstring> TextsOf(const std::vector<MessageBoxSeen>& boxes) {
    std::vector<std::wstring> texts;
    for (const MessageBoxSeen& box : boxes) texts.push_back(box.text);
    return texts;
}

bool IsOpenDialog(HWND dialog) { return IsWindow(dialog) && IsWindowVisible(dialog); }

struct Levels {
    int bright = -1, contrast = -1, x = -1, y = -1, width = -1, height = -1;
    bool operator==(const Levels&) const = default;
};

Levels ReadLevels(KestraneDll& dll) {
    Levels levels;
    EXPECT_EQ(dll.Call("LIVESCAN_GetBright", 0, &levels.bright), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetContrast", 0, &levels.contrast), LIVESCAN_OK);
    EXPECT_EQ(dll.Call("LIVESCAN_GetCaptWindow", 0, &levels.x, &levels.y, &levels.width, &levels.height),
              LIVESCAN_OK);
    return levels;
}

// Where the dialog manager puts a control: its place and its size are each
// converted from dialog units on their own.
RECT InDialogUnits(HWND dialog, int x, int y, int width, int height) {
    RECT converted{x, y, width, height};
    MapDialogRect(dialog, &converted);
    return {converted.left, converted.top, converted.left + converted.right,
            converted.top + converted.bottom};
}

RECT ClientRectOf(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_dll.module(), nullptr); }
    void TearDown() override { m_dll.Call("LIVESCAN_Close"); }

    KestraneDll m_dll;
};

TEST_F(SetupDialog, ClosedLibraryGivesNotInitialisedAndShowsNothing) {
    for (const bool initThenClose : {false, true}) {
        if (initThenClose) {
            ASSERT_EQ(m_dll.Call("LIVESCAN_Init"), LIVESCAN_OK);
            ASSERT_EQ(m_dll.Call("LIVESCAN_Close"), LIVESCAN_OK);
        }
        HostThread host(m_dll, true);
        ASSERT_TRUE(host.WaitForReturn(5000)) << "a dialog is running";
        EXPECT_EQ(host.Result(), LIVESCAN_ERR_NOT_INIT);
        EXPECT_EQ(lanrik::gui::FindDialog({}), nullptr);
    }
}

// The dialog as the library's resource gives it, read back from the running
// window; this program carries a dialog of the same id that must not be used.
TEST_F(SetupDialog, IsTheLibrarysOwnResourceOwnedByTheCallersWindow) {
    EXPECT_NE(FindResourceExW(m_dll.module(), reinterpret_cast<LPCWSTR>(RT_DIALOG),
                              MAKEINTRESOURCEW(IDD_CAPTURE_SETUP),
                              MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)),
              nullptr)
        << "dialog 22000 in Chinese (PRC)";
    ASSERT_EQ(m_dll.Call("LIVESCAN_Init"), LIVESCAN_OK);
    HostThread host(m_dll, true);
    const HWND dialog = host.WaitForDialog();
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(WindowText(dialog), kCaption);
    const DWORD style = GetWindowLongW(dialog, GWL_STYLE);
    const DWORD exStyle = GetWindowLongW(dialog, GWL_EXSTYLE);
    for (const DWORD bit :
         {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{DS_MODALFRAME}, DWORD{WS_VISIBLE}}) {
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    }
    EXPECT_EQ(style & (WS_CHILD | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(exStyle & WS_EX_DLGMODALFRAME, DWORD{WS_EX_DLGMODALFRAME});
    EXPECT_EQ(exStyle & WS_EX_TOPMOST, DWORD{WS_EX_TOPMOST}) << "topmost";

    LOGFONTW font{};
    ASSERT_NE(
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font), 0);
    EXPECT_STREQ(font.lfFaceName, L"宋体");
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(font.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72)) << "9 points";
    ReleaseDC(nullptr, screen);

    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_TRUE(SameRect(client, InDialogUnits(dialog, 0, 0, 203, 87))) << "203 x 87 dialog units";

    const struct {
        int id;
        const wchar_t* className;
        DWORD kindMask, kind;  // the style bits that tell the kind of control
        bool bordered;         // the dialog manager draws an edit's border as a sunken edge
        const wchar_t* text;
        int x, y, width, height;
    } kControls[] = {
        {IDOK, L"Button", BS_TYPEMASK, BS_DEFPUSHBUTTON, false, L"确定", 33, 66, 50, 14},
        {IDCANCEL, L"Button", BS_TYPEMASK, BS_PUSHBUTTON, false, L"取消", 114, 66, 50, 14},
        {-1, L"Static", SS_TYPEMASK, SS_LEFT, false, L"GAMMA值：", 43, 35, 37, 8},
        // The exchange has put the value of a new dialog into the edit.
        {IDC_GAMMA_EDIT, L"Edit", ES_AUTOHSCROLL, ES_AUTOHSCROLL, true, L"0", 88, 32, 45, 14},
        {-1, L"Static", SS_TYPEMASK, SS_LEFT, false, L"(范围0到15)", 142, 35, 47, 8},
    };
    HWND control = GetWindow(dialog, GW_CHILD);
    for (const auto& want : kControls) {
        ASSERT_NE(control, nullptr) << "control " << want.id << " missing";
        EXPECT_EQ(static_cast<int>(GetWindowLongPtrW(control, GWLP_ID)), want.id);
        EXPECT_EQ(_wcsicmp(lanrik::gui::ClassOf(control).c_str(), want.className), 0) << want.id;
        const DWORD controlStyle = GetWindowLongW(control, GWL_STYLE);
        EXPECT_EQ(controlStyle & want.kindMask, want.kind) << want.id;
        const bool bordered =
            (controlStyle & WS_BORDER) != 0 || (GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
        EXPECT_EQ(bordered, want.bordered) << want.id;
        EXPECT_EQ(controlStyle & (WS_CHILD | WS_VISIBLE), DWORD{WS_CHILD | WS_VISIBLE}) << want.id;
        EXPECT_EQ(WindowText(control), want.text) << want.id;
        EXPECT_TRUE(SameRect(ClientRectOf(dialog, control),
                             InDialogUnits(dialog, want.x, want.y, want.width, want.height)))
            << want.id;
        control = GetWindow(control, GW_HWNDNEXT);
    }
    EXPECT_EQ(control, nullptr) << "more controls than five";

    EXPECT_EQ(GetWindow(dialog, GW_OWNER), host.Window()) << "owned by the caller's active window";
    EXPECT_FALSE(host.WindowEnabled()) << "the caller's window is disabled while the dialog runs";
    RECT placed{}, owner{};
    GetWindowRect(dialog, &placed);
    GetWindowRect(host.Window(), &owner);
    EXPECT_LE(std::abs((placed.left + placed.right) - (owner.left + owner.right)), 2) << "centred";
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (owner.top + owner.bottom)), 2) << "centred";
    lanrik::gui::SaveScreenshot(L"setup-dialog.png");

    EXPECT_TRUE(
        lanrik::gui::ClickTakingMessages(GetDlgItem(dialog, IDCANCEL), [] { return nullptr; }).empty());
    ASSERT_TRUE(host.WaitForReturn());
    EXPECT_EQ(host.Result(), LIVESCAN_OK);
    EXPECT_TRUE(host.WindowEnabledAtReturn());
}

// What is typed, one OK after another in one dialog, and what must follow.
TEST_F(SetupDialog, ChecksTheTypedValueAndKeepsNothing) {
    ASSERT_EQ(m_dll.Call("LIVESCAN_Init"), LIVESCAN_OK);
    ASSERT_EQ(m_dll.Call("LIVESCAN_SetBright", 0, 42), LIVESCAN_OK);
    ASSERT_EQ(m_dll.Call("LIVESCAN_SetContrast", 0, 200), LIVESCAN_OK);
    ASSERT_EQ(m_dll.Call("LIVESCAN_SetCaptWindow", 0, 10, 20, 100, 50), LIVESCAN_OK);
    const Levels before = ReadLevels(m_dll);

    const std::wstring notAnInteger = fw::kNotAnIntegerMessage;
    const struct Step {
        const wchar_t* typed;
        std::vector<std::wstring> messages;
        bool closes;
    } kRuns[][4] = {
        {
            {L"16", {kOutOfRange}, false},
            {L"abc", {notAnInteger, kOutOfRange}, false},  // 16 kept from before
            {L"-1", {kOutOfRange}, false},
            {L"7", {kGammaSet}, true},
        },
        {
            // A new dialog starts from 0 again: the 7 was not kept.
            {L"abc", {notAnInteger, kGammaSet}, true},
        },
        {
            {L"15", {kGammaSet}, true},
        },
    };
    for (const auto& run : kRuns) {
        HostThread host(m_dll, true);
        const HWND dialog = host.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_GAMMA_EDIT)), L"0");
        for (const Step& step : run) {
            if (step.typed == nullptr) break;
            const std::vector<MessageBoxSeen> boxes = TypeAndConfirm(dialog, step.typed);
            EXPECT_EQ(TextsOf(boxes), step.messages) << step.typed;
            for (const MessageBoxSeen& box : boxes) {
                EXPECT_EQ(box.owner, dialog) << step.typed << ": shown over the dialog";
            }
            if (step.closes) {
                ASSERT_TRUE(host.WaitForReturn()) << step.typed;
                EXPECT_EQ(host.Result(), LIVESCAN_OK);
                EXPECT_TRUE(host.WindowEnabledAtReturn());
            } else {
                EXPECT_TRUE(IsOpenDialog(dialog)) << step.typed << ": the dialog stays";
            }
        }
    }
    EXPECT_EQ(ReadLevels(m_dll), before) << "brightness, contrast and window untouched";
    EXPECT_EQ(m_dll.Call("LIVESCAN_GetChannelCount"), 1) << "the link is still open";
}

TEST_F(SetupDialog, CancelGivesOneAndAThreadWithoutWindowGetsAnUnownedDialog) {
    ASSERT_EQ(m_dll.Call("LIVESCAN_Init"), LIVESCAN_OK);
    HostThread host(m_dll, false);
    const HWND dialog = host.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
    RECT placed{}, area{};
    GetWindowRect(dialog, &placed);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_LE(std::abs((placed.left + placed.right) - (area.left + area.right)), 2)
        << "centred on the screen";
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (area.top + area.bottom)), 2)
        << "centred on the screen";
    SetDlgItemTextW(dialog, IDC_GAMMA_EDIT, L"16");
    EXPECT_TRUE(lanrik::gui::ClickTakingMessages(
                    GetDlgItem(dialog, IDCANCEL),
                    [dialog] { return lanrik::gui::FindDialog({.caption = L"Kestrane", .exclude = dialog}); })
                    .empty())
        << "Cancel checks nothing";
    ASSERT_TRUE(host.WaitForReturn());
    EXPECT_EQ(host.Result(), LIVESCAN_OK);
}

}  // namespace
}  // namespace kestrane::testing
