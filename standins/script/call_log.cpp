#include "call_log.h"

#include <vector>

namespace standin {
namespace {

std::wstring OwnFolder() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFolder), &self);
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    std::wstring folder(path.data(), length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string ReadScriptVariable() {
    std::vector<char> value(4096);
    const DWORD length = GetEnvironmentVariableA(kScriptVariableA, value.data(), value.size());
    return length > 0 && length < value.size() ? std::string(value.data(), length) : std::string();
}

}  // namespace

Script& ProcessScript() {
    static Script script(ReadScriptVariable());
    return script;
}

void LogCall(const std::string& line) {
    static const std::wstring path = OwnFolder() + kCallLogName;
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace standin
