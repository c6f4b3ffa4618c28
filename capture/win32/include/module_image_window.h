// Drawing the module's image into a window. Windows only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kestrane::module {

// Draws a BMP file image of `length` bytes stretched to width x height at the
// window's origin. 1 drawn; 0 after the message box of a header it cannot
// draw ("Invalid color numbers!" / "Error Message"), after "Error alloc
// memory!" / "ErrorMessage", or silently when the header's sizes overrun the
// buffer or a drawing call fails.
int DrawBmpInWindow(HWND window, const std::uint8_t* bmp, std::size_t length, int width, int height);

// The module image (256 x 288, top row first) drawn at its size: 0 drawn; 21
// when drawing failed; -9 without memory for its BMP image.
int ShowImage(HWND window, const std::uint8_t* image);

}  // namespace kestrane::module
