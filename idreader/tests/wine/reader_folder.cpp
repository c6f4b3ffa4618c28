#include "reader_folder.h"

#include "load_events.h"

namespace vossik::test {
namespace {

std::wstring FileName(const std::wstring& relative) {
    const size_t slash = relative.find_last_of(L"/\\");
    return slash == std::wstring::npos ? relative : relative.substr(slash + 1);
}

// A text that a stand-in export copies out, zero-terminated, returning its full length (-1: none).
std::optional<std::string> ReadOut(HMODULE module, const char* exportName) {
    auto* read = reinterpret_cast<int(__stdcall*)(char*, int)>(
        reinterpret_cast<void*>(GetProcAddress(module, exportName)));
    const int length = read(nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    read(text.data(), static_cast<int>(text.size()));
    text.pop_back();
    return text;
}

}  // namespace

std::wstring TestFolder() {
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    std::wstring path(name, length);
    return path.substr(0, path.rfind(L'\\') + 1);
}

ReaderFolder::ReaderFolder(const std::wstring& name, const std::vector<std::wstring>& standins)
    : path_(TestFolder() + name + L"\\") {
    CreateDirectoryW(path_.c_str(), nullptr);
    std::vector<std::wstring> sources = standins;
    sources.push_back(L"Vossik.dll");
    for (const std::wstring& source : sources) {
        const std::wstring target = path_ + FileName(source);
        if (CopyFileW((TestFolder() + source).c_str(), target.c_str(), FALSE)) files_.push_back(target);
    }
}

ReaderFolder::~ReaderFolder() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    for (const wchar_t* written : {L"wz.txt", L"zp.wlt", L"zp.bmp"}) DeleteFileW((path_ + written).c_str());
    RemoveDirectoryW(path_.c_str());
}

LoadedVossik::LoadedVossik(const std::wstring& folder)
    : module_(LoadLibraryW((folder + L"Vossik.dll").c_str())) {}

LoadedVossik::~LoadedVossik() {
    if (module_) FreeLibrary(module_);
}

std::string StandinEvents() {
    char events[2048];
    const DWORD length = GetEnvironmentVariableA(standin::kLoadEventsVariable, events, sizeof events);
    return length < sizeof events ? std::string(events, length) : std::string();
}

void ClearStandinEvents() { SetEnvironmentVariableA(standin::kLoadEventsVariable, nullptr); }

SdtapiStandin::SdtapiStandin() : module_(GetModuleHandleW(L"sdtapi.dll")) {}

std::string SdtapiStandin::Log() const { return ReadOut(module_, "Standin_ReadLog").value_or(""); }

bool SdtapiStandin::SetAnswer(const char* function, int answer) const {
    return Get<int __stdcall(const char*, int)>("Standin_SetAnswer")(function, answer) != 0;
}

void SdtapiStandin::SetCardPresent(bool present) const {
    Get<void __stdcall(int)>("Standin_SetCardPresent")(present ? 1 : 0);
}

void SdtapiStandin::SetSamId(const unsigned char* raw) const {
    Get<void __stdcall(const unsigned char*)>("Standin_SetSamId")(raw);
}

void SdtapiStandin::SetSpill(unsigned bytes) const {
    Get<void __stdcall(unsigned)>("Standin_SetSpill")(bytes);
}

void SdtapiStandin::SetText(const unsigned char* text) const {
    Get<void __stdcall(const unsigned char*)>("Standin_SetText")(text);
}

void SdtapiStandin::SetPhoto(const unsigned char* photo) const {
    Get<void __stdcall(const unsigned char*)>("Standin_SetPhoto")(photo);
}

void SdtapiStandin::SetFingerprint(const unsigned char* bytes, unsigned length) const {
    Get<void __stdcall(const unsigned char*, unsigned)>("Standin_SetFingerprint")(bytes, length);
}

void SdtapiStandin::SetReportedLengths(unsigned text, unsigned photo, unsigned fingerprint) const {
    Get<void __stdcall(unsigned, unsigned, unsigned)>("Standin_SetReportedLengths")(text, photo, fingerprint);
}

int SdtapiStandin::OpenPortCount() const { return Get<int __stdcall()>("Standin_OpenPortCount")(); }

WltrsStandin::WltrsStandin() : module_(GetModuleHandleW(L"WltRS.dll")) {}

void WltrsStandin::SetAnswer(int answer) const {
    reinterpret_cast<void(__stdcall*)(int)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "Standin_SetGetBmpAnswer")))(answer);
}

std::string WltrsStandin::Calls() const { return ReadOut(module_, "Standin_ReadGetBmpCalls").value_or(""); }

std::optional<std::string> WltrsStandin::PhotoFound() const {
    return ReadOut(module_, "Standin_ReadGetBmpPhoto");
}

std::string FileContents(const std::wstring& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string contents;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) contents.append(chunk, read);
    CloseHandle(file);
    return contents;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace vossik::test
