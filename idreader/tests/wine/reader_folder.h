#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "vossik.h"

namespace vossik::test {

// The test program's own folder, where Vossik.dll and the full set of stand-ins lie.
std::wstring TestFolder();

// A folder below the test folder holding a copy of Vossik.dll and the listed stand-ins, each
// given as a path relative to the test folder ("sdtapi.dll", "variants/<variant>/sdtapi.dll");
// removed again with its files.
class ReaderFolder {
public:
    ReaderFolder(const std::wstring& name, const std::vector<std::wstring>& standins);
    ~ReaderFolder();
    ReaderFolder(const ReaderFolder&) = delete;
    ReaderFolder& operator=(const ReaderFolder&) = delete;

    const std::wstring& path() const { return path_; }  // with a trailing backslash

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

inline const std::vector<std::wstring> kAllStandins = {L"sdtapi.dll", L"UnPack.dll", L"WltRS.dll"};

// Vossik.dll loaded from a folder, freed again at the end of the scope.
class LoadedVossik {
public:
    explicit LoadedVossik(const std::wstring& folder);
    ~LoadedVossik();
    LoadedVossik(const LoadedVossik&) = delete;
    LoadedVossik& operator=(const LoadedVossik&) = delete;

    bool loaded() const { return module_ != nullptr; }
    HMODULE module() const { return module_; }

    template <typename Function>
    Function* Get(const char* name) const {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

// An export of a LoadedVossik by its name, with the type that vossik.h declares for it.
#define VOSSIK_EXPORT(vossik, name) ((vossik).Get<decltype(::name)>(#name))

// Load and unload notes of the stand-ins in this process ("+sdtapi +UnPack ...").
std::string StandinEvents();
void ClearStandinEvents();

// The sdtapi.dll stand-in that Vossik.dll loaded: scripting and its call log.
class SdtapiStandin {
public:
    SdtapiStandin();
    bool found() const { return module_ != nullptr; }
    std::string Log() const;
    bool SetAnswer(const char* function, int answer) const;
    void SetCardPresent(bool present) const;
    void SetSamId(const unsigned char* raw) const;
    void SetSpill(unsigned bytes) const;
    void SetText(const unsigned char* text) const;
    void SetPhoto(const unsigned char* photo) const;
    void SetFingerprint(const unsigned char* bytes, unsigned length) const;
    void SetReportedLengths(unsigned text, unsigned photo, unsigned fingerprint) const;
    int OpenPortCount() const;

private:
    template <typename Function>
    Function* Get(const char* name) const {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    HMODULE module_;
};

// The WltRS.dll stand-in that Vossik.dll loaded.
class WltrsStandin {
public:
    WltrsStandin();
    bool found() const { return module_ != nullptr; }
    void SetAnswer(int answer) const;
    std::string Calls() const;  // "path mode" lines
    // The bytes of the photo file that the last GetBmp found; nothing when it found no file.
    std::optional<std::string> PhotoFound() const;

private:
    HMODULE module_;
};

// The whole content of a file; empty when it cannot be read.
std::string FileContents(const std::wstring& path);
bool FileExists(const std::wstring& path);

}  // namespace vossik::test
