#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bound_functions.h"
#include "dialog_view.h"

namespace pendrala {

// Binds both libraries at start-up and tells the user which one is missing; the dialog opens either way.
void BindLibraries(LibraryBinder& binder, DialogView& view);

// The logic of the dialog's buttons: each step checks the functions it needs, calls the libraries, times
// what it is meant to time and reports through the view. It owns the description and the four image buffers.
class ScannerSteps {
public:
    static constexpr int kFingerCode = 11;
    // The channel list holds at most this many entries, "0" up: more than any scanner has, and few enough
    // that a count from a faulty library (2147483647) cannot freeze the dialog filling or clearing the list.
    static constexpr int kMaxListedChannels = 1024;

    ScannerSteps(const BoundFunctions& functions, DialogView& view, TickSource& clock)
        : m_functions(functions), m_view(view), m_clock(clock) {}

    void Init();
    void ChannelCount();
    void ImageSize();
    void Close();
    void ClearData();
    // set: 1 or 2, the buffer set, file and picture frame of the capture.
    void Capture(int set);
    void Compare();
    // When the dialog is destroyed.
    void ReleaseBuffers();

    int ChannelCountValue() const { return m_channelCount; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    const std::array<std::uint8_t, LIVESCAN_DESC_SIZE>& Desc() const { return m_desc; }
    const std::vector<std::uint8_t>& BmpBuffer(int set) const { return m_bmpBuffers[set - 1]; }
    const std::vector<std::uint8_t>& RawBuffer(int set) const { return m_rawBuffers[set - 1]; }

private:
    // The failure report: the capture library's text for the code, or the code itself when the library
    // gives no texts.
    void ShowLiveScanError(int code);
    // False (and the user told) when no channel is selected.
    bool TakeSelectedChannel(int& channel);
    // Asks the library for the image size and reports a failure or a size that is not above 0.
    bool ReadMaxImageSize(int channel, int& width, int& height);
    std::int32_t ElapsedSince(std::uint32_t start);
    // Entries that the channel-count step put in the list for the count it got.
    int ListedChannels() const;

    const BoundFunctions& m_functions;
    DialogView& m_view;
    TickSource& m_clock;

    int m_channelCount = -1;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    // An empty vector is a buffer that does not exist yet.
    std::array<std::vector<std::uint8_t>, 2> m_bmpBuffers;
    std::array<std::vector<std::uint8_t>, 2> m_rawBuffers;
    std::array<std::uint8_t, LIVESCAN_DESC_SIZE> m_desc{};
};

}  // namespace pendrala
