#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pendrala {

// What the steps need of the dialog: its texts, its channel list, message boxes, saving and showing pictures.
class DialogView {
public:
    virtual ~DialogView() = default;

    virtual void ShowMessage(const std::wstring& text) = 0;
    virtual void SetResultLine(const std::wstring& text) = 0;

    // Both size edits exist.
    virtual bool HasSizeEdits() = 0;
    virtual void SetSizeTexts(const std::wstring& width, const std::wstring& height) = 0;

    // Index of the selected channel entry, or -1 when none is selected.
    virtual int SelectedChannel() = 0;
    // Empties the channel list, fills it with the entries in order and selects entry 0.
    virtual void ReplaceChannelList(const std::vector<std::wstring>& entries) = 0;
    // Removes that many entries from the start of the channel list.
    virtual void RemoveChannelEntries(int count) = 0;

    // Redraws the whole dialog at once; the painted fingerprints are not part of its painting.
    virtual void RedrawAll() = 0;

    // Writes the BMP image of buffer set 1 or 2 beside the program; false (the failure already shown)
    // when it could not be written.
    virtual bool SaveCaptureFile(int set, std::span<const std::uint8_t> bytes) = 0;
    // Loads the saved file of set 1 or 2 and paints it into that set's picture frame.
    virtual void ShowCapturedBitmap(int set) = 0;
};

// The system tick count in milliseconds; it wraps around after 49.7 days.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t Now() = 0;
};

// Loads one library and binds its exports; false when the library cannot be loaded.
class LibraryBinder {
public:
    virtual ~LibraryBinder() = default;
    virtual bool BindCaptureLibrary() = 0;
    virtual bool BindMatcherLibrary() = 0;
};

}  // namespace pendrala
