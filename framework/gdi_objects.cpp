#include "gdi_objects.h"

namespace fw {

CBitmapHandle& CBitmapHandle::operator=(CBitmapHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        m_bitmap = other.m_bitmap;
        other.m_bitmap = nullptr;
    }
    return *this;
}

CBitmapHandle CBitmapHandle::LoadFromFile(HINSTANCE instance, const std::wstring& path) {
    CBitmapHandle bitmap;
    bitmap.m_bitmap = static_cast<HBITMAP>(
        LoadImageW(instance, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    return bitmap;
}

void CBitmapHandle::Reset() {
    if (m_bitmap != nullptr) {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
}

bool CBitmapHandle::Size(LONG& width, LONG& height) const {
    DIBSECTION section{};
    if (m_bitmap == nullptr || GetObjectW(m_bitmap, sizeof(section), &section) == 0) {
        return false;
    }
    width = section.dsBm.bmWidth;
    height = section.dsBm.bmHeight;
    return true;
}

CMemoryDC::CMemoryDC(HDC compatibleWith, HGDIOBJ selected) : m_dc(CreateCompatibleDC(compatibleWith)) {
    if (m_dc != nullptr) {
        m_previous = SelectObject(m_dc, selected);
    }
}

CMemoryDC::~CMemoryDC() {
    if (m_dc != nullptr) {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
}

}  // namespace fw
