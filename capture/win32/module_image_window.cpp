#include "module_image_window.h"

#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "bmp_header_check.h"
#include "module_image.h"

namespace kestrane::module {
namespace {

// ShowImage's result for an image it could not draw: the module's
// "invalid fingerprint image".
constexpr int kInvalidImage = 21;

// Frees on every path the GDI objects and the memory block of one drawing.
struct DrawingResources {
    HWND window = nullptr;
    HDC windowDc = nullptr;
    HDC memoryDc = nullptr;
    HGLOBAL block = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;

    ~DrawingResources() {
        if (memoryDc != nullptr) DeleteDC(memoryDc);
        if (windowDc != nullptr) ReleaseDC(window, windowDc);
        if (block != nullptr) GlobalFree(block);
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (palette != nullptr) DeleteObject(palette);
    }
};

HPALETTE CreateImagePalette(const std::uint8_t* entries, std::uint32_t colours) {
    std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
        // Table entries are blue, green, red, reserved.
        logical->palPalEntry[i] = {entries[4 * i + 2], entries[4 * i + 1], entries[4 * i], 0};
    }
    return CreatePalette(logical);
}

int Refuse(HWND window, const char* text, const char* caption) {
    MessageBoxA(window, text, caption, MB_OK | MB_ICONWARNING);
    return 0;
}

}  // namespace

int DrawBmpInWindow(HWND window, const std::uint8_t* bmp, std::size_t length, int width, int height) {
    if (bmp == nullptr) return 0;
    BmpLayout layout;
    switch (CheckBmpImage({bmp, length}, layout)) {
        case BmpCheck::InvalidColours:
            return Refuse(window, "Invalid color numbers!", "Error Message");
        case BmpCheck::Truncated:
            return 0;
        case BmpCheck::Drawable:
            break;
    }
    const std::size_t tableBytes = 4 * std::size_t{layout.colours};
    const std::size_t imageBytes = static_cast<std::size_t>(layout.imageBytes);
    DrawingResources drawing;
    drawing.window = window;
    drawing.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBmpInfoHeaderBytes + tableBytes + imageBytes);
    if (drawing.block == nullptr) return Refuse(window, "Error alloc memory!", "ErrorMessage");
    auto* packed = static_cast<std::uint8_t*>(GlobalLock(drawing.block));
    if (packed == nullptr) return 0;
    const std::uint8_t* info = bmp + kBmpFileHeaderBytes;
    std::memcpy(packed, info, kBmpInfoHeaderBytes + tableBytes);
    std::memcpy(packed + kBmpInfoHeaderBytes + tableBytes, info + kBmpInfoHeaderBytes + tableBytes,
                imageBytes);

    if (layout.colours != 0) {
        drawing.palette = CreateImagePalette(info + kBmpInfoHeaderBytes, layout.colours);
        if (drawing.palette == nullptr) {
            GlobalUnlock(drawing.block);
            return 0;
        }
    }
    drawing.windowDc = GetDC(window);
    bool drawn = drawing.windowDc != nullptr;
    HPALETTE previous = nullptr;
    if (drawn && drawing.palette != nullptr) {
        previous = SelectPalette(drawing.windowDc, drawing.palette, FALSE);
        RealizePalette(drawing.windowDc);
    }
    if (drawn) {
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
        drawing.bitmap =
            CreateDIBitmap(drawing.windowDc, header, CBM_INIT, packed + kBmpInfoHeaderBytes + tableBytes,
                           reinterpret_cast<const BITMAPINFO*>(packed), DIB_RGB_COLORS);
        drawing.memoryDc = CreateCompatibleDC(drawing.windowDc);
        drawn = drawing.bitmap != nullptr && drawing.memoryDc != nullptr;
    }
    if (drawn) {
        const HGDIOBJ old = SelectObject(drawing.memoryDc, drawing.bitmap);
        drawn = StretchBlt(drawing.windowDc, 0, 0, width, height, drawing.memoryDc, 0, 0, width, height,
                           SRCCOPY) != FALSE;
        SelectObject(drawing.memoryDc, old);
    }
    if (previous != nullptr) {
        SelectPalette(drawing.windowDc, previous, FALSE);
        RealizePalette(drawing.windowDc);
    }
    GlobalUnlock(drawing.block);
    return drawn ? 1 : 0;
}

int ShowImage(HWND window, const std::uint8_t* image) {
    if (image == nullptr) return kInvalidImage;
    std::unique_ptr<std::uint8_t[]> bmp(new (std::nothrow) std::uint8_t[kModuleImageBmpBufferBytes]);
    if (!bmp) return kMemoryFailed;
    int size = 0;
    BuildImageBmp(image, bmp.get(), &size);
    return DrawBmpInWindow(window, bmp.get(), static_cast<std::size_t>(size), kModuleImageWidth,
                           kModuleImageHeight) == 1
               ? 0
               : kInvalidImage;
}

}  // namespace kestrane::module
