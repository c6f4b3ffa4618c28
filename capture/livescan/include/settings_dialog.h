// The seam to the settings dialog that LIVESCAN_Setup shows: the Win32
// dialog in the shipped library and its test variant, fakes in the tests.
#pragma once

namespace kestrane {

class CaptureLibrary;

class SettingsDialog {
public:
    virtual ~SettingsDialog() = default;
    // Shows the dialog modally on the calling thread and returns when the
    // user has closed it. The library answers the dialog's checks and is
    // not changed by it.
    virtual void Run(const CaptureLibrary& library) = 0;
};

// The dialog of the shipped library.
SettingsDialog& ProcessSettingsDialog();

}  // namespace kestrane
