#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vossik {

// Path buffers of the library hold this many characters, the terminating zero included.
inline constexpr size_t kPathCapacity = 260;

// The files that each card read writes into the library's own folder.
inline constexpr wchar_t kTextFileName[] = L"wz.txt";
inline constexpr wchar_t kPhotoFileName[] = L"zp.wlt";
inline constexpr wchar_t kBitmapFileName[] = L"zp.bmp";

// The library's own folder and the files it names there. The file names are appended to the
// folder with a separator of their own, so each path holds a doubled backslash, which the
// platform accepts; outside libraries get exactly these strings.
struct LibraryPaths {
    std::wstring folder;  // with its trailing backslash
    std::wstring sdtapi;
    std::wstring unpack;
    std::wstring wltrs;
    std::wstring photoRecord;  // kPhotoFileName, as the photo library is handed it
};

// Paths from the library's own file name as the platform reported it into a buffer of
// kPathCapacity characters. A name that is empty, truncated (it filled the buffer), without a
// backslash, or a path that does not fit into kPathCapacity gives no paths.
std::optional<LibraryPaths> MakeLibraryPaths(std::wstring_view moduleFileName);

}  // namespace vossik
