// The framework's Windows side under Wine: a modal dialog from a resource with its message map and integer
// data exchange, the module folder, and whole-file writing.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "application.h"
#include "file_writer.h"
#include "framework_test_ids.h"
#include "modal_dialog.h"
#include "module_path.h"

namespace {

// Runs itself: puts a text into the edit, clicks its button through the message map, then confirms.
class CSelfDrivingDialog : public fw::CModalDialog {
public:
    explicit CSelfDrivingDialog(std::wstring typed)
        : CModalDialog(IDD_FRAMEWORK_TEST, GetModuleHandleW(nullptr)), m_typed(std::move(typed)) {}

    int m_value = 7;
    std::wstring m_shownAtStart;
    int m_presses = 0;
    bool m_exchangeOk = false;

protected:
    MessageMap GetMessageMap() const override {
        static const MessageEntry kMap[] = {OnClicked(IDC_PRESS_BUTTON, &CSelfDrivingDialog::OnPress)};
        return kMap;
    }
    void DoDataExchange(fw::CDataExchange& exchange) override { exchange.Int(IDC_VALUE_EDIT, m_value); }
    BOOL OnInitDialog() override {
        CModalDialog::OnInitDialog();
        m_shownAtStart = ItemText(IDC_VALUE_EDIT);
        SetItemText(IDC_VALUE_EDIT, m_typed);
        PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDC_PRESS_BUTTON, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Item(IDC_PRESS_BUTTON)));
        return TRUE;
    }
    void OnOK() override {
        m_exchangeOk = UpdateData(true);
        EndDialog(IDOK);
    }

private:
    void OnPress() {
        ++m_presses;
        PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

    std::wstring m_typed;
};

TEST(FrameworkDialog, RunsModallyDispatchesClicksAndExchangesIntegers) {
    const struct {
        const wchar_t* typed;
        int expected;
    } cases[] = {
        {L"12", 12}, {L" -15 ", -15}, {L"2147483647", 2147483647}, {L"-2147483648", -2147483647 - 1}};
    for (const auto& c : cases) {
        CSelfDrivingDialog dialog(c.typed);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_shownAtStart, L"7");
        EXPECT_EQ(dialog.m_presses, 1);
        EXPECT_TRUE(dialog.m_exchangeOk) << c.typed;
        EXPECT_EQ(dialog.m_value, c.expected);
    }
}

// Closes the message boxes of this program as they come, remembering their texts.
class MessageBoxCloser {
public:
    MessageBoxCloser() : m_thread([this] { Run(); }) {}
    ~MessageBoxCloser() {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::wstring> Texts() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    // The caption of each box's owner.
    std::vector<std::wstring> Owners() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_owners;
    }

private:
    void Run() {
        const std::wstring caption = fw::ApplicationName();
        while (!m_stop) {
            if (const HWND box = FindWindowW(L"#32770", caption.c_str());
                box != nullptr && IsWindowVisible(box)) {
                wchar_t text[256] = {};
                GetDlgItemTextW(box, 0xFFFF, text, 256);
                wchar_t owner[256] = {};
                GetWindowTextW(GetWindow(box, GW_OWNER), owner, 256);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_texts.push_back(text);
                    m_owners.push_back(owner);
                }
                SendMessageW(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(10);
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
    std::vector<std::wstring> m_owners;
    std::thread m_thread;
};

TEST(FrameworkDialog, TextThatIsNoIntegerIsReportedAndKeepsTheValue) {
    for (const wchar_t* typed : {L"12x", L"2147483648", L""}) {
        MessageBoxCloser closer;
        CSelfDrivingDialog dialog(typed);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_FALSE(dialog.m_exchangeOk) << typed;
        EXPECT_EQ(dialog.m_value, 7) << typed;
        const DWORD deadline = GetTickCount() + 5000;
        while (closer.Texts().empty() && GetTickCount() < deadline) {
            Sleep(10);
        }
        EXPECT_EQ(closer.Texts(), std::vector<std::wstring>{fw::kNotAnIntegerMessage}) << typed;
        EXPECT_EQ(closer.Owners(), std::vector<std::wstring>{L"框架测试"}) << typed << ": over the dialog";
    }
}

TEST(FrameworkDialog, MissingResourceFailsInsteadOfHanging) {
    class CMissing : public fw::CModalDialog {
    public:
        CMissing() : CModalDialog(9999, GetModuleHandleW(nullptr)) {}
    } dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
}

// Centres itself from inside its own modal run, notes where it stands and what its owner may do, then
// closes.
class CPlacedDialog : public fw::CModalDialog {
public:
    explicit CPlacedDialog(HWND owner) : CModalDialog(IDD_FRAMEWORK_TEST, fw::CurrentModule(), owner) {}

    RECT m_placed{};
    HWND m_owner = nullptr;
    bool m_ownerEnabled = true;

protected:
    BOOL OnInitDialog() override {
        CModalDialog::OnInitDialog();
        CenterWindow();
        GetWindowRect(Handle(), &m_placed);
        m_owner = GetWindow(Handle(), GW_OWNER);
        PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    void OnCancel() override {
        m_ownerEnabled = m_owner != nullptr && IsWindowEnabled(m_owner);
        CModalDialog::OnCancel();
    }
};

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

LONG CentreX(const RECT& r) { return (r.left + r.right) / 2; }
LONG CentreY(const RECT& r) { return (r.top + r.bottom) / 2; }

TEST(FrameworkDialog, CentresOnAShownOwnerWhichItDisablesWhileItRuns) {
    const RECT area = WorkArea();
    const struct {
        const char* name;
        int x, y;  // the owner's place, from the work area's top left
        bool shown;
        bool onOwner;  // else on the work area
    } cases[] = {
        {"owner", 100, 80, true, true},
        {"hidden owner", 100, 80, false, false},
        {"owner past the bottom right", area.right - area.left - 120, area.bottom - area.top - 60, true,
         false},
    };
    for (const auto& c : cases) {
        const HWND owner =
            CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED | WS_CAPTION, area.left + c.x,
                            area.top + c.y, 600, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        ShowWindow(owner, c.shown ? SW_SHOWNORMAL : SW_HIDE);
        RECT ownerRect{};
        GetWindowRect(owner, &ownerRect);
        CPlacedDialog dialog(owner);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_EQ(dialog.m_owner, owner) << c.name;
        EXPECT_FALSE(dialog.m_ownerEnabled) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name << ": enabled again when the dialog ends";
        const RECT& placed = dialog.m_placed;
        EXPECT_GE(placed.left, area.left) << c.name;
        EXPECT_GE(placed.top, area.top) << c.name;
        EXPECT_LE(placed.right, area.right) << c.name;
        EXPECT_LE(placed.bottom, area.bottom) << c.name;
        if (c.onOwner) {
            EXPECT_LE(std::abs(CentreX(placed) - CentreX(ownerRect)), 1) << c.name;
            EXPECT_LE(std::abs(CentreY(placed) - CentreY(ownerRect)), 1) << c.name;
        } else if (!c.shown) {
            EXPECT_LE(std::abs(CentreX(placed) - CentreX(area)), 1) << c.name;
            EXPECT_LE(std::abs(CentreY(placed) - CentreY(area)), 1) << c.name;
        } else {
            EXPECT_EQ(placed.right, area.right) << c.name << ": pushed back inside";
            EXPECT_EQ(placed.bottom, area.bottom) << c.name << ": pushed back inside";
        }
        DestroyWindow(owner);
    }
}

TEST(FrameworkDialog, WithoutOwnerCentresOnTheWorkArea) {
    CPlacedDialog dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_owner, nullptr);
    const RECT area = WorkArea();
    EXPECT_LE(std::abs(CentreX(dialog.m_placed) - CentreX(area)), 1);
    EXPECT_LE(std::abs(CentreY(dialog.m_placed) - CentreY(area)), 1);
}

TEST(FrameworkOwner, IsTheActiveWindowOfTheCallingThreadOnly) {
    EXPECT_EQ(fw::ActiveWindowOfThisThread(), nullptr) << "no window yet";
    const HWND window = CreateWindowExW(0, L"STATIC", L"active", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 50,
                                        50, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetActiveWindow(window);
    EXPECT_EQ(fw::ActiveWindowOfThisThread(), window);
    HWND fromOtherThread = window;
    std::thread([&] { fromOtherThread = fw::ActiveWindowOfThisThread(); }).join();
    EXPECT_EQ(fromOtherThread, nullptr);
    DestroyWindow(window);
}

TEST(FrameworkModules, AnAddressTellsTheModuleThatHoldsIt) {
    EXPECT_EQ(fw::CurrentModule(), GetModuleHandleW(nullptr)) << "linked into this program";
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(fw::ModuleOfAddress(reinterpret_cast<const void*>(GetProcAddress(kernel, "GetTickCount"))),
              kernel);
    const auto onTheHeap = std::make_unique<int>(0);
    EXPECT_EQ(fw::ModuleOfAddress(onTheHeap.get()), nullptr);
}

TEST(ModulePath, ProgramFolderIsTheLongFormWithoutTrailingBackslash) {
    const std::optional<std::wstring> file = fw::ModuleFileName(nullptr);
    const std::optional<std::wstring> folder = fw::ModuleFolder(nullptr);
    ASSERT_TRUE(file && folder);
    ASSERT_FALSE(folder->empty());
    EXPECT_NE(folder->back(), L'\\');
    EXPECT_EQ(GetFileAttributesW(folder->c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(_wcsicmp(file->substr(file->find_last_of(L'\\') + 1).c_str(), L"framework_wine_test.exe"), 0);
}

TEST(WholeFile, ReplacesAnExistingFileWithExactlyTheBytes) {
    const std::wstring path = L"framework-whole-file.bin";
    const std::vector<std::uint8_t> longer(5000, 0xAB);
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_TRUE(fw::WriteWholeFile(path, longer));
    ASSERT_TRUE(fw::WriteWholeFile(path, bytes));
    std::ifstream in("framework-whole-file.bin", std::ios::binary);
    const std::vector<std::uint8_t> read((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    EXPECT_EQ(read, bytes);
    in.close();
    DeleteFileW(path.c_str());
}

TEST(WholeFile, UncreatableFileFails) {
    EXPECT_FALSE(fw::WriteWholeFile(L"no-such-folder-here\\x.bin", std::vector<std::uint8_t>{1}));
}

}  // namespace
