#pragma once

#include <windows.h>

#include <string>

namespace fw {

// Owns a bitmap and deletes it when replaced or destroyed.
class CBitmapHandle {
public:
    CBitmapHandle() = default;
    ~CBitmapHandle() { Reset(); }
    CBitmapHandle(CBitmapHandle&& other) noexcept : m_bitmap(other.m_bitmap) { other.m_bitmap = nullptr; }
    CBitmapHandle& operator=(CBitmapHandle&& other) noexcept;
    CBitmapHandle(const CBitmapHandle&) = delete;
    CBitmapHandle& operator=(const CBitmapHandle&) = delete;

    // Loads a BMP file as a DIB section; an empty handle when the file cannot be loaded.
    static CBitmapHandle LoadFromFile(HINSTANCE instance, const std::wstring& path);

    HBITMAP Get() const { return m_bitmap; }
    void Reset();
    // Width and height in pixels; false when the handle is empty or the system cannot describe it.
    bool Size(LONG& width, LONG& height) const;

private:
    HBITMAP m_bitmap = nullptr;
};

// A device context on a window's client area, released on destruction.
class CClientDC {
public:
    explicit CClientDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~CClientDC() {
        if (m_dc != nullptr) {
            ReleaseDC(m_window, m_dc);
        }
    }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The painting device context of a WM_PAINT, ended on destruction.
class CPaintDC {
public:
    explicit CPaintDC(HWND window) : m_window(window) { m_dc = BeginPaint(window, &m_paint); }
    ~CPaintDC() { EndPaint(m_window, &m_paint); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc = nullptr;
};

// A memory device context compatible with another, with one object selected into it; the previous object is
// selected back and the context deleted on destruction.
class CMemoryDC {
public:
    CMemoryDC(HDC compatibleWith, HGDIOBJ selected);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace fw
