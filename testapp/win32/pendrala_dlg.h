#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "dialog_view.h"
#include "gdi_objects.h"
#include "modal_dialog.h"
#include "scanner_steps.h"

class CSystemTicks : public pendrala::TickSource {
public:
    std::uint32_t Now() override { return GetTickCount(); }
};

// The main dialog: binds the capture library and the feature-matching library when it opens and hands
// each button to the steps, showing what they report.
class CPendralaDlg : public fw::CModalDialog, private pendrala::DialogView, private pendrala::LibraryBinder {
public:
    CPendralaDlg();
    ~CPendralaDlg() override;

protected:
    MessageMap GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnPaint();
    void OnQueryDragIcon();
    void OnDestroy();
    void OnBnClickedInit() { m_steps.Init(); }
    void OnBnClickedClose() { m_steps.Close(); }
    void OnBnClickedImageSize() { m_steps.ImageSize(); }
    void OnBnClickedCapture1() { m_steps.Capture(1); }
    void OnBnClickedClearData() { m_steps.ClearData(); }
    void OnBnClickedChannelCount() { m_steps.ChannelCount(); }
    void OnBnClickedCapture2() { m_steps.Capture(2); }
    void OnBnClickedCompare() { m_steps.Compare(); }

    // pendrala::LibraryBinder
    bool BindCaptureLibrary() override;
    bool BindMatcherLibrary() override;

    // pendrala::DialogView
    void ShowMessage(const std::wstring& text) override;
    void SetResultLine(const std::wstring& text) override;
    bool HasSizeEdits() override;
    void SetSizeTexts(const std::wstring& width, const std::wstring& height) override;
    int SelectedChannel() override;
    void ReplaceChannelList(const std::vector<std::wstring>& entries) override;
    void RemoveChannelEntries(int count) override;
    void RedrawAll() override;
    bool SaveCaptureFile(int set, std::span<const std::uint8_t> bytes) override;
    void ShowCapturedBitmap(int set) override;

    // The full path of "fp1.bmp" or "fp2.bmp" beside the program; none when the folder cannot be told.
    std::optional<std::wstring> CaptureFilePath(int set) const;

    HICON m_hIcon;
    fw::CBitmapHandle m_bitmap;
    HMODULE m_hCaptureLib = nullptr;
    HMODULE m_hAlgorithmLib = nullptr;

    // The bound functions as the steps call them, filled by the binding.
    pendrala::BoundFunctions m_functions;
    CSystemTicks m_clock;
    pendrala::ScannerSteps m_steps;
};
