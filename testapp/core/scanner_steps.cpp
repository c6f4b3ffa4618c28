#include "scanner_steps.h"

#include <algorithm>
#include <limits>
#include <new>

#include "dialog_texts.h"
#include "text_format.h"

namespace pendrala {
namespace {

constexpr std::size_t kErrorTextSize = 256;

// Pixels of an image of positive width and height, or -1 when its BMP image would not fit a signed 32-bit
// size.
std::int64_t PixelCount(int width, int height) {
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (pixels > std::numeric_limits<std::int32_t>::max() - LIVESCAN_BMP_HEADER_SIZE) {
        return -1;
    }
    return pixels;
}

std::size_t BmpSize(std::int64_t pixels) {
    return static_cast<std::size_t>(pixels + LIVESCAN_BMP_HEADER_SIZE);
}

std::size_t RawSize(std::int64_t pixels) {
    return std::max(static_cast<std::size_t>(pixels), std::size_t{LIVESCAN_RAW_BUFFER_SIZE});
}

}  // namespace

void BindLibraries(LibraryBinder& binder, DialogView& view) {
    if (!binder.BindCaptureLibrary()) {
        view.ShowMessage(kNoCaptureLibrary);
    }
    if (!binder.BindMatcherLibrary()) {
        view.ShowMessage(kNoMatcherLibrary);
    }
}

void ScannerSteps::ShowLiveScanError(int code) {
    if (!m_functions.getErrorInfo) {
        m_view.ShowMessage(fw::FormatText(kNumberFormat, code));
        return;
    }
    std::array<wchar_t, kErrorTextSize> text{};
    m_functions.getErrorInfo(code, text.data());
    text.back() = L'\0';
    m_view.ShowMessage(text.data());
}

bool ScannerSteps::TakeSelectedChannel(int& channel) {
    channel = m_view.SelectedChannel();
    if (channel < 0) {
        m_view.ShowMessage(kSelectChannel);
        return false;
    }
    return true;
}

int ScannerSteps::ListedChannels() const { return std::min(m_channelCount, kMaxListedChannels); }

std::int32_t ScannerSteps::ElapsedSince(std::uint32_t start) {
    // Unsigned subtraction keeps the time right across the tick count's wrap-around.
    return static_cast<std::int32_t>(m_clock.Now() - start);
}

void ScannerSteps::Init() {
    if (!m_functions.init) {
        m_view.ShowMessage(kInitUnbound);
        return;
    }
    if (!m_functions.getCount) {
        m_view.ShowMessage(kGetCountUnbound);
        return;
    }
    const std::uint32_t start = m_clock.Now();
    const int result = m_functions.init();
    m_view.SetResultLine(fw::FormatText(kElapsedFormat, ElapsedSince(start)));
    if (result != LIVESCAN_OK) {
        ShowLiveScanError(result);
        return;
    }
    m_desc.fill(0);
    if (!m_functions.getDesc) {
        return;
    }
    const int descResult = m_functions.getDesc(reinterpret_cast<char*>(m_desc.data()));
    if (descResult == LIVESCAN_OK) {
        m_view.ShowMessage(kInitSucceeded);
    } else {
        ShowLiveScanError(descResult);
    }
}

void ScannerSteps::ChannelCount() {
    if (!m_functions.getCount) {
        m_view.ShowMessage(kGetCountUnbound);
        return;
    }
    const std::uint32_t start = m_clock.Now();
    m_channelCount = m_functions.getCount();
    m_view.SetResultLine(fw::FormatText(kElapsedFormat, ElapsedSince(start)));
    if (m_channelCount <= 0) {
        ShowLiveScanError(m_channelCount);
        return;
    }
    std::vector<std::wstring> entries;
    for (int i = 0; i < ListedChannels(); ++i) {
        entries.push_back(fw::FormatText(kNumberFormat, i));
    }
    m_view.ReplaceChannelList(entries);
}

bool ScannerSteps::ReadMaxImageSize(int channel, int& width, int& height) {
    const int result = m_functions.getMaxWH(channel, &width, &height);
    if (result != LIVESCAN_OK) {
        ShowLiveScanError(result);
        return false;
    }
    if (width <= 0) {
        m_view.ShowMessage(kWidthNotPositive);
        return false;
    }
    if (height <= 0) {
        m_view.ShowMessage(kHeightNotPositive);
        return false;
    }
    return true;
}

void ScannerSteps::ImageSize() {
    if (!m_functions.getMaxWH) {
        m_view.ShowMessage(kGetMaxWHUnbound);
        return;
    }
    if (!m_view.HasSizeEdits()) {
        m_view.ShowMessage(kNoSizeEdits);
        return;
    }
    int channel = 0;
    int width = 0;
    int height = 0;
    if (!TakeSelectedChannel(channel) || !ReadMaxImageSize(channel, width, height)) {
        return;
    }
    const std::int64_t pixels = PixelCount(width, height);
    if (pixels < 0) {
        m_view.ShowMessage(kImageTooLarge);
        return;
    }
    // All four buffers are made before any is replaced, so a refused size leaves the old ones.
    std::array<std::vector<std::uint8_t>, 2> bmpBuffers;
    std::array<std::vector<std::uint8_t>, 2> rawBuffers;
    try {
        for (auto& buffer : bmpBuffers) {
            buffer.assign(BmpSize(pixels), 0);
        }
        for (auto& buffer : rawBuffers) {
            buffer.assign(RawSize(pixels), 0);
        }
    } catch (const std::bad_alloc&) {
        m_view.ShowMessage(kImageTooLarge);
        return;
    }
    m_imageWidth = width;
    m_imageHeight = height;
    m_bmpBuffers = std::move(bmpBuffers);
    m_rawBuffers = std::move(rawBuffers);
    m_view.SetSizeTexts(fw::FormatText(kNumberFormat, width), fw::FormatText(kNumberFormat, height));
}

void ScannerSteps::Close() {
    if (!m_functions.close) {
        m_view.ShowMessage(kCloseUnbound);
        return;
    }
    const std::uint32_t start = m_clock.Now();
    const int result = m_functions.close();
    m_view.SetResultLine(fw::FormatText(kElapsedFormat, ElapsedSince(start)));
    if (result == LIVESCAN_OK) {
        m_view.ShowMessage(kCloseSucceeded);
    } else {
        ShowLiveScanError(result);
    }
}

void ScannerSteps::ClearData() {
    m_view.SetSizeTexts(std::wstring(), std::wstring());
    if (m_channelCount > 0) {
        m_view.RemoveChannelEntries(ListedChannels());
    }
    if (m_imageWidth > 0) {
        m_imageWidth = 0;
    }
    if (m_imageHeight > 0) {
        m_imageHeight = 0;
    }
    m_view.RedrawAll();
}

void ScannerSteps::Capture(int set) {
    const BoundFunctions& f = m_functions;
    if (!f.beginCapture || !f.getBmpData || !f.endCapture || !f.getMaxWH || !f.getRawData) {
        m_view.ShowMessage(kImageFunctionsUnbound);
        return;
    }
    int channel = 0;
    int width = 0;
    int height = 0;
    if (!TakeSelectedChannel(channel) || !ReadMaxImageSize(channel, width, height)) {
        return;
    }
    std::vector<std::uint8_t>& bmp = m_bmpBuffers[set - 1];
    std::vector<std::uint8_t>& raw = m_rawBuffers[set - 1];
    const std::int64_t pixels = PixelCount(width, height);
    // Without buffers of the reported size (no image-size step yet, or a size that grew since) the
    // library would write past them: refuse before a capture is begun, as the compare does.
    if (pixels < 0 || bmp.size() < BmpSize(pixels) || raw.size() < RawSize(pixels)) {
        return;
    }
    const std::size_t size = BmpSize(pixels);

    const std::uint32_t start = m_clock.Now();
    const int beginResult = f.beginCapture(channel);
    if (beginResult != LIVESCAN_OK) {
        ShowLiveScanError(beginResult);
        return;
    }
    std::fill_n(bmp.begin(), size, 0);
    const int bmpResult = f.getBmpData(channel, bmp.data());
    if (bmpResult != LIVESCAN_OK) {
        ShowLiveScanError(bmpResult);
        return;
    }
    const std::int32_t elapsed = ElapsedSince(start);

    const int rawResult = f.getRawData(channel, raw.data());
    if (rawResult != LIVESCAN_OK) {
        ShowLiveScanError(rawResult);
    }
    if (f.fpGetQualityScore) {
        unsigned char score = 0;
        const int scoreResult = f.fpGetQualityScore(raw.data(), &score);
        if (set == 1 && scoreResult != ORDAVEL_OK) {
            ShowLiveScanError(scoreResult);
        }
        m_view.SetResultLine(fw::FormatText(kElapsedQualityFormat, elapsed, static_cast<int>(score)));
    } else {
        m_view.SetResultLine(fw::FormatText(kElapsedFormat, elapsed));
    }
    f.endCapture(channel);

    if (m_view.SaveCaptureFile(set, std::span<const std::uint8_t>(bmp.data(), size))) {
        m_view.ShowCapturedBitmap(set);
    }
}

void ScannerSteps::Compare() {
    const BoundFunctions& f = m_functions;
    if (!f.fpBegin || !f.fpFeatureExtract || !f.fpFeatureMatch || !f.fpEnd) {
        m_view.ShowMessage(kCompareFunctionsUnbound);
        return;
    }
    if (m_desc[0] == 0) {
        m_view.ShowMessage(kScannerNotInitialised);
        return;
    }
    if (m_rawBuffers[0].empty() || m_rawBuffers[1].empty()) {
        return;
    }
    std::vector<std::uint8_t> feature1(ORDAVEL_FEATURE_SIZE, 0);
    std::vector<std::uint8_t> feature2(ORDAVEL_FEATURE_SIZE, 0);
    const std::uint32_t start = m_clock.Now();
    f.fpBegin();
    const unsigned char scannerType = m_desc[0];
    if (f.fpFeatureExtract(scannerType, kFingerCode, m_rawBuffers[0].data(), feature1.data()) != ORDAVEL_OK) {
        f.fpEnd();
        m_view.ShowMessage(kExtract1Failed);
        return;
    }
    if (f.fpFeatureExtract(scannerType, kFingerCode, m_rawBuffers[1].data(), feature2.data()) != ORDAVEL_OK) {
        f.fpEnd();
        m_view.ShowMessage(kExtract2Failed);
        return;
    }
    float similarity = 0.0f;
    if (f.fpFeatureMatch(feature1.data(), feature2.data(), &similarity) != ORDAVEL_OK) {
        f.fpEnd();
        m_view.ShowMessage(kMatchFailed);
        return;
    }
    f.fpEnd();
    const std::int32_t elapsed = ElapsedSince(start);
    m_view.SetResultLine(fw::FormatText(kElapsedSimilarityFormat, elapsed, static_cast<double>(similarity)));
}

void ScannerSteps::ReleaseBuffers() {
    for (auto& buffer : m_bmpBuffers) {
        std::vector<std::uint8_t>().swap(buffer);
    }
    for (auto& buffer : m_rawBuffers) {
        std::vector<std::uint8_t>().swap(buffer);
    }
}

}  // namespace pendrala
