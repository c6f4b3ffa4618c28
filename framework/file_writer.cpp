#include "file_writer.h"

namespace fw {

bool CUniqueHandle::Reset() {
    bool closed = true;
    if (Valid()) {
        closed = CloseHandle(m_handle) != FALSE;
    }
    m_handle = INVALID_HANDLE_VALUE;
    return closed;
}

bool WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    CUniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t left = bytes.size() - done;
        const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return file.Reset();
}

}  // namespace fw
