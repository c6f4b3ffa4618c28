#include "library_paths.h"

namespace vossik {

std::optional<LibraryPaths> MakeLibraryPaths(std::wstring_view moduleFileName) {
    if (moduleFileName.empty() || moduleFileName.size() >= kPathCapacity) return std::nullopt;
    const size_t slash = moduleFileName.rfind(L'\\');
    if (slash == std::wstring_view::npos) return std::nullopt;
    LibraryPaths paths;
    paths.folder = std::wstring(moduleFileName.substr(0, slash + 1));
    bool fits = true;
    const auto inFolder = [&](const wchar_t* name) {
        std::wstring path = paths.folder + L"\\" + name;
        fits = fits && path.size() < kPathCapacity;
        return path;
    };
    paths.sdtapi = inFolder(L"sdtapi.dll");
    paths.unpack = inFolder(L"UnPack.dll");
    paths.wltrs = inFolder(L"WltRS.dll");
    paths.photoRecord = inFolder(kPhotoFileName);
    if (!fits) return std::nullopt;
    return paths;
}

}  // namespace vossik
