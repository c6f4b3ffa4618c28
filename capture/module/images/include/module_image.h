// The module's image (256 x 288 8-bit grey, top row first) as an 8-bit BMP
// file on disk and in memory. Entries of the library's internal module
// interface; results as the module command set gives them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrane {

class ScannerLink;

namespace module {

inline constexpr int kModuleImageWidth = 256;
inline constexpr int kModuleImageHeight = 288;
inline constexpr std::size_t kModuleImageBytes = 256 * 288;                    // 73728
inline constexpr std::size_t kModuleImageBmpBytes = 1078 + kModuleImageBytes;  // 74806
// What BuildImageBmp reports when asked for the size only: callers allocate
// this much, 452 bytes more than the image needs.
inline constexpr std::size_t kModuleImageBmpBufferBytes = 75258;

// Results of the file operations beside the module's own codes.
inline constexpr int kCreateFileFailed = -6;
inline constexpr int kLoadFailed = -1;
inline constexpr int kMemoryFailed = -9;

// Writes the image as a BMP file at `path`, the same bytes as the grey BMP
// image of 256 x 288. 1 when the whole file was written and closed; 0
// otherwise, and then no file is left at `path`.
int WriteImageBmp(const char* path, const std::uint8_t* image);

// Reads the pixel rows of a 256 x 288 8-bit BMP file into `out` in file order
// (the bottom row first, as CmdDownImage sends them). 1 when the file has the
// header of such an image and all 73728 bytes; 0 otherwise.
int ReadImageBmp(const char* path, std::uint8_t* out);

// 0 written; kCreateFileFailed when WriteImageBmp fails.
int SaveImageFile(const std::uint8_t* image, const char* path);

// 0 and *outLength = 73728; kLoadFailed when ReadImageBmp fails (the link is not used).
int LoadImageFile(const ScannerLink* link, const char* path, std::uint8_t* out, int* outLength);

// The BMP image into `out` (kModuleImageBmpBufferBytes bytes) and its size;
// with a null image or buffer only the size kModuleImageBmpBufferBytes is
// reported. 0; -4 for a null size.
int BuildImageBmp(const std::uint8_t* image, std::uint8_t* out, int* outSize);

}  // namespace module
}  // namespace kestrane
