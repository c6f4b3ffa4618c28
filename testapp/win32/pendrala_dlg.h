#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "bound_exports.h"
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

    pendrala::InitFn m_init = nullptr;
    pendrala::CloseFn m_close = nullptr;
    pendrala::GetChannelCountFn m_getCount = nullptr;
    pendrala::GetMaxImageSizeFn m_getMaxWH = nullptr;
    pendrala::BeginCaptureFn m_beginCapture = nullptr;
    pendrala::GetFPBmpDataFn m_getBmpData = nullptr;
    pendrala::GetFPRawDataFn m_getRawData = nullptr;
    pendrala::EndCaptureFn m_endCapture = nullptr;
    pendrala::GetErrorInfoFn m_getErrorInfo = nullptr;
    pendrala::GetDescFn m_getDesc = nullptr;
    pendrala::FpBeginFn m_fpBegin = nullptr;
    pendrala::FpFeatureExtractFn m_fpFeatureExtract = nullptr;
    pendrala::FpFeatureMatchFn m_fpFeatureMatch = nullptr;
    pendrala::FpGetQualityScoreFn m_fpGetQualityScore = nullptr;
    pendrala::FpEndFn m_fpEnd = nullptr;

    // The bound pointers as the steps call them; filled once the libraries are bound.
    pendrala::BoundFunctions m_functions;
    CSystemTicks m_clock;
    pendrala::ScannerSteps m_steps;
};
