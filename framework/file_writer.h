#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace fw {

// Owns a kernel handle and closes it on every path.
class CUniqueHandle {
public:
    explicit CUniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~CUniqueHandle() { Reset(); }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;

    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Closes the handle now; false when the system reports that closing failed.
    bool Reset();

private:
    HANDLE m_handle;
};

// Creates the file anew (an existing one is replaced) and writes all bytes. False when the file cannot be
// created, written in full or closed.
bool WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

}  // namespace fw
