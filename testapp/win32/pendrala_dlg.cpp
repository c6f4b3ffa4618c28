#include "pendrala_dlg.h"

#include "application.h"
#include "dialog_texts.h"
#include "file_writer.h"
#include "message_box.h"
#include "module_path.h"
#include "resource.h"
#include "text_format.h"

namespace {

// Looks exports up by name in a loaded library.
auto ExportsOf(HMODULE library) {
    return pendrala::ExportBinder([library](const char* name) {
        return reinterpret_cast<pendrala::ExportAddress>(GetProcAddress(library, name));
    });
}

HINSTANCE ProgramInstance() {
    const fw::CApplication* application = fw::CApplication::Current();
    return application != nullptr ? application->Instance() : nullptr;
}

}  // namespace

CPendralaDlg::CPendralaDlg()
    : CModalDialog(IDD_PENDRALA_DIALOG, ProgramInstance()),
      m_hIcon(LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(IDI_PENDRALA))),
      m_steps(m_functions, *this, m_clock) {}

CPendralaDlg::~CPendralaDlg() = default;

fw::CModalDialog::MessageMap CPendralaDlg::GetMessageMap() const {
    static const MessageEntry kMap[] = {
        OnMessage(WM_PAINT, &CPendralaDlg::OnPaint),
        OnMessage(WM_QUERYDRAGICON, &CPendralaDlg::OnQueryDragIcon),
        OnClicked(IDC_INIT, &CPendralaDlg::OnBnClickedInit),
        OnClicked(IDC_CLOSE, &CPendralaDlg::OnBnClickedClose),
        OnClicked(IDC_IMAGE_SIZE, &CPendralaDlg::OnBnClickedImageSize),
        OnClicked(IDC_CAPTURE1, &CPendralaDlg::OnBnClickedCapture1),
        OnClicked(IDC_CLEAR_DATA, &CPendralaDlg::OnBnClickedClearData),
        OnClicked(IDC_CHANNEL_COUNT, &CPendralaDlg::OnBnClickedChannelCount),
        OnClicked(IDC_CAPTURE2, &CPendralaDlg::OnBnClickedCapture2),
        OnClicked(IDC_COMPARE, &CPendralaDlg::OnBnClickedCompare),
        OnMessage(WM_DESTROY, &CPendralaDlg::OnDestroy),
    };
    return kMap;
}

BOOL CPendralaDlg::OnInitDialog() {
    CModalDialog::OnInitDialog();
    if (fw::CApplication* application = fw::CApplication::Current()) {
        application->SetMainWindow(Handle());
    }
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    pendrala::BindLibraries(*this, *this);
    return TRUE;
}

bool CPendralaDlg::BindCaptureLibrary() {
    m_hCaptureLib = LoadLibraryW(L"Kestrane.dll");
    if (m_hCaptureLib == nullptr) {
        return false;
    }
    pendrala::VisitCaptureExports(m_functions, ExportsOf(m_hCaptureLib));
    return true;
}

bool CPendralaDlg::BindMatcherLibrary() {
    m_hAlgorithmLib = LoadLibraryW(L"Ordavel.dll");
    if (m_hAlgorithmLib == nullptr) {
        return false;
    }
    pendrala::VisitMatcherExports(m_functions, ExportsOf(m_hAlgorithmLib));
    return true;
}

void CPendralaDlg::OnPaint() {
    if (!IsIconic(Handle())) {
        UseDefaultHandling();
        return;
    }
    fw::CPaintDC dc(Handle());
    SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
    RECT client{};
    GetClientRect(Handle(), &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc.Get(), x, y, m_hIcon);
}

void CPendralaDlg::OnQueryDragIcon() { SetResult(reinterpret_cast<INT_PTR>(m_hIcon)); }

void CPendralaDlg::OnDestroy() {
    UseDefaultHandling();
    m_steps.ReleaseBuffers();
    if (fw::CApplication* application = fw::CApplication::Current()) {
        application->SetMainWindow(nullptr);
    }
}

void CPendralaDlg::ShowMessage(const std::wstring& text) { fw::AppMessageBox(text, MB_OK); }

void CPendralaDlg::SetResultLine(const std::wstring& text) { SetItemText(IDC_RESULT_LINE, text); }

bool CPendralaDlg::HasSizeEdits() {
    return Item(IDC_WIDTH_EDIT) != nullptr && Item(IDC_HEIGHT_EDIT) != nullptr;
}

void CPendralaDlg::SetSizeTexts(const std::wstring& width, const std::wstring& height) {
    SetItemText(IDC_WIDTH_EDIT, width);
    SetItemText(IDC_HEIGHT_EDIT, height);
}

int CPendralaDlg::SelectedChannel() {
    const LRESULT selected = SendDlgItemMessageW(Handle(), IDC_CHANNEL_LIST, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void CPendralaDlg::ReplaceChannelList(const std::vector<std::wstring>& entries) {
    SendDlgItemMessageW(Handle(), IDC_CHANNEL_LIST, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        SendDlgItemMessageW(Handle(), IDC_CHANNEL_LIST, CB_INSERTSTRING, i,
                            reinterpret_cast<LPARAM>(entries[i].c_str()));
    }
    SendDlgItemMessageW(Handle(), IDC_CHANNEL_LIST, CB_SETCURSEL, 0, 0);
}

void CPendralaDlg::RemoveChannelEntries(int count) {
    for (int i = 0; i < count; ++i) {
        SendDlgItemMessageW(Handle(), IDC_CHANNEL_LIST, CB_DELETESTRING, 0, 0);
    }
}

void CPendralaDlg::RedrawAll() {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::optional<std::wstring> CPendralaDlg::CaptureFilePath(int set) const {
    const HINSTANCE instance = ProgramInstance();
    if (instance == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::wstring> folder = fw::ModuleFolder(instance);
    if (!folder) {
        return std::nullopt;
    }
    return *folder + fw::FormatText(pendrala::kCaptureFileFormat, set);
}

bool CPendralaDlg::SaveCaptureFile(int set, std::span<const std::uint8_t> bytes) {
    const std::optional<std::wstring> path = CaptureFilePath(set);
    if (!path || !fw::WriteWholeFile(*path, bytes)) {
        const std::wstring name = path ? *path : fw::FormatText(pendrala::kCaptureFileFormat, set).substr(1);
        fw::AppMessageBox(pendrala::kFileWriteFailed + name, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void CPendralaDlg::ShowCapturedBitmap(int set) {
    const std::optional<std::wstring> path = CaptureFilePath(set);
    if (!path) {
        return;
    }
    // A file that cannot be loaded back leaves the frame and the picture shown last as they were.
    fw::CBitmapHandle loaded = fw::CBitmapHandle::LoadFromFile(ProgramInstance(), *path);
    LONG width = 0;
    LONG height = 0;
    if (!loaded.Size(width, height)) {
        return;
    }
    m_bitmap = std::move(loaded);

    const HWND frame = Item(set == 1 ? IDC_PICTURE1 : IDC_PICTURE2);
    RECT placed{};
    GetWindowRect(frame, &placed);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&placed), 2);
    MoveWindow(frame, placed.left, placed.top, width, height, TRUE);
    // Let the move's own repainting happen first, so that it cannot paint over the picture.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

    fw::CClientDC dc(frame);
    RECT client{};
    GetClientRect(frame, &client);
    fw::CMemoryDC memory(dc.Get(), m_bitmap.Get());
    BitBlt(dc.Get(), client.left, client.top, client.right - client.left, client.bottom - client.top,
           memory.Get(), client.left, client.top, SRCCOPY);
}
