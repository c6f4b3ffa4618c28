#pragma once

// Fake bound functions, a fake dialog and a fake clock for the steps. Every call lands in one trace, in
// order; the fake functions advance the clock by what each call "costs", so the times in the result line
// show which calls a step timed.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bound_functions.h"
#include "dialog_view.h"

namespace pendrala::testing {

using Trace = std::vector<std::wstring>;

class FakeClock : public TickSource {
public:
    std::uint32_t Now() override { return now; }
    std::uint32_t now = 1000;
};

// Costs in milliseconds of the fake calls.
struct Costs {
    std::uint32_t init = 120, close = 9, getCount = 3, getDesc = 50, maxWH = 0, begin = 2, bmp = 40, raw = 35,
                  end = 1, quality = 5, fpBegin = 4, extract = 11, match = 6, fpEnd = 1;
};

// A scripted capture library and feature-matching library.
class FakeLibraries {
public:
    FakeLibraries(Trace& trace, FakeClock& clock) : m_trace(&trace), m_clock(&clock) {}

    int initResult = 1, closeResult = 1, countResult = 1, maxWHResult = 1, beginResult = 1, bmpResult = 1,
        rawResult = 1, descResult = 1, qualityResult = 1, extract1Result = 1, extract2Result = 1,
        matchResult = 1;
    int width = 256, height = 360;
    // Byte 0 of a description read that succeeds.
    unsigned char descFirstByte = 59;
    // The units that the error-text function writes, as they are; empty: "text of <code>".
    std::vector<wchar_t> errorUnits;
    unsigned char quality = 73;
    bool writeSimilarity = true;
    float similarity = 0.875f;
    // Bytes that a failing description read leaves before it fails.
    std::size_t descBytesBeforeFailure = 0;
    Costs costs;

    // The fill byte of the next BMP image; it grows with every image read.
    unsigned char nextFill = 0x10;
    // What the calls saw of their buffers.
    bool bmpBufferWasZero = false;
    std::vector<std::uint8_t> lastBmpWritten;
    std::vector<const unsigned char*> rawPointersScored;
    unsigned rawScoredSum = 0;
    std::vector<const unsigned char*> rawPointersExtracted;
    std::vector<bool> featureWasZero;
    std::vector<std::uint8_t> matchedFeatureFirstBytes;
    std::vector<unsigned> scannerTypes;
    std::vector<int> fingerCodes;

    BoundFunctions Functions();

private:
    void Log(const std::wstring& call, std::uint32_t cost) {
        m_trace->push_back(call);
        m_clock->now += cost;
    }

    Trace* m_trace;
    FakeClock* m_clock;
    int m_extractCalls = 0;
};

class FakeView : public DialogView {
public:
    explicit FakeView(Trace& trace) : m_trace(&trace) {}

    int selectedChannel = 0;
    bool hasSizeEdits = true;
    bool saveSucceeds = true;
    std::vector<std::wstring> channelEntries;
    std::wstring widthText, heightText, resultLine;
    std::vector<std::vector<std::uint8_t>> savedFiles;

    void ShowMessage(const std::wstring& text) override { m_trace->push_back(L"message:" + text); }
    void SetResultLine(const std::wstring& text) override {
        resultLine = text;
        m_trace->push_back(L"line:" + text);
    }
    bool HasSizeEdits() override { return hasSizeEdits; }
    void SetSizeTexts(const std::wstring& width, const std::wstring& height) override {
        widthText = width;
        heightText = height;
        m_trace->push_back(L"sizes:" + width + L"," + height);
    }
    int SelectedChannel() override { return selectedChannel; }
    void ReplaceChannelList(const std::vector<std::wstring>& entries) override {
        channelEntries = entries;
        selectedChannel = 0;
        std::wstring joined;
        for (const auto& entry : entries) {
            joined += (joined.empty() ? L"" : L",") + entry;
        }
        m_trace->push_back(L"list:" + joined);
    }
    void RemoveChannelEntries(int count) override { m_trace->push_back(L"remove:" + std::to_wstring(count)); }
    void RedrawAll() override { m_trace->push_back(L"redraw"); }
    bool SaveCaptureFile(int set, std::span<const std::uint8_t> bytes) override {
        m_trace->push_back(L"save:" + std::to_wstring(set) + L":" + std::to_wstring(bytes.size()));
        if (saveSucceeds) {
            savedFiles.emplace_back(bytes.begin(), bytes.end());
        }
        return saveSucceeds;
    }
    void ShowCapturedBitmap(int set) override { m_trace->push_back(L"show:" + std::to_wstring(set)); }

private:
    Trace* m_trace;
};

}  // namespace pendrala::testing
