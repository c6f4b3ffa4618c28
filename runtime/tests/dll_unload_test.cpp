// Each shipped DLL loaded and freed many times, as integrators do around each use, with and without export
// calls: the process must hold no more handles, heap blocks, heap bytes or TLS indexes afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Kestrane.h"
#include "Quelmar.h"
#include "vossik.h"

namespace {

constexpr int kCycles = 200;

struct ProcessTally {
    int freeTlsIndexes = 0;
    int handles = 0;
    long long heapBlocks = 0;
    long long heapBytes = 0;
};

int CountFreeTlsIndexes() {
    static std::array<DWORD, 4096> taken;
    int count = 0;
    while (count < static_cast<int>(taken.size())) {
        const DWORD index = TlsAlloc();
        if (index == TLS_OUT_OF_INDEXES) break;
        taken[count++] = index;
    }
    for (int i = 0; i < count; ++i) TlsFree(taken[i]);
    return count;
}

// Wine's GetProcessHandleCount always answers 0: each handle value is tried instead.
int CountHandles() {
    int count = 0;
    for (ULONG_PTR value = 4; value <= 0xFFFC; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

void AddHeapTotals(ProcessTally& tally) {
    std::array<HANDLE, 256> heaps;
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++tally.heapBlocks;
                tally.heapBytes += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }
}

ProcessTally Tally() {
    ProcessTally tally;
    tally.freeTlsIndexes = CountFreeTlsIndexes();
    tally.handles = CountHandles();
    AddHeapTotals(tally);
    return tally;
}

std::wstring TestFolder() {
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    std::wstring path(name, length);
    return path.substr(0, path.rfind(L'\\') + 1);
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The system libraries a DLL imports, kept loaded as in an integrator's process: Wine itself keeps a few
// hundred bytes each time it unloads and reloads one such as setupapi.dll.
std::vector<HMODULE> LoadImports(HMODULE module) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto& nt = *reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos.e_lfanew);
    const DWORD rva = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    std::vector<HMODULE> imports;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + rva);
         rva != 0 && entry->Name != 0; ++entry) {
        imports.push_back(LoadLibraryA(reinterpret_cast<const char*>(base + entry->Name)));
    }
    return imports;
}

void UseKestrane(HMODULE module) {
    Export<decltype(&LIVESCAN_GetVersion)>(module, "LIVESCAN_GetVersion")();
    Export<decltype(&LIVESCAN_GetChannelCount)>(module, "LIVESCAN_GetChannelCount")();
    wchar_t text[LIVESCAN_ERROR_TEXT_UNITS];
    Export<decltype(&LIVESCAN_GetErrorInfo)>(module, "LIVESCAN_GetErrorInfo")(-1, text);
}

void UseQuelmar(HMODULE module) { Export<decltype(&SendReport)>(module, "SendReport")(QUELMAR_FIRST_TYPE); }

void UseVossik(HMODULE module) {
    char name[64];
    int length = sizeof name;
    Export<decltype(&GetPeopleName)>(module, "GetPeopleName")(name, &length);
    int manufacturer = 0;
    Export<decltype(&GetManuID)>(module, "GetManuID")(&manufacturer);
}

const std::vector<std::wstring> kOutsideLibraries = {L"sdtapi.dll", L"UnPack.dll", L"WltRS.dll"};

struct UnloadCase {
    const char* name;
    std::wstring dll;  // below the test folder
    // Whether it loads; one that does not is copied alone into a folder of its own, without the outside
    // libraries that its attach needs.
    bool loads;
    void (*use)(HMODULE);               // exports called in each cycle, or none
    std::vector<std::wstring> outside;  // outside libraries beside the DLL, kept loaded by the test
};

void PrintTo(const UnloadCase& c, std::ostream* out) { *out << c.name; }

const UnloadCase kCases[] = {
    {"KestraneLoadedOnly", L"..\\Kestrane.dll", true, nullptr, {}},
    {"KestraneWithExportCalls", L"..\\Kestrane.dll", true, UseKestrane, {}},
    {"QuelmarLoadedOnly", L"..\\Quelmar.dll", true, nullptr, {}},
    {"QuelmarWithExportCalls", L"..\\Quelmar.dll", true, UseQuelmar, {}},
    {"VossikLoadedOnly", L"Vossik.dll", true, nullptr, kOutsideLibraries},
    {"VossikWithExportCalls", L"Vossik.dll", true, UseVossik, kOutsideLibraries},
    {"VossikWithoutOutsideLibraries", L"Vossik.dll", false, nullptr, {}},
};

// A copy of a DLL in a folder of this process's own below the test folder, removed again at the end.
class LoneCopy {
public:
    explicit LoneCopy(const std::wstring& dll)
        : m_folder(TestFolder() + L"unload-alone-" + std::to_wstring(GetCurrentProcessId()) + L"\\"),
          m_path(m_folder + dll.substr(dll.rfind(L'\\') + 1)) {
        CreateDirectoryW(m_folder.c_str(), nullptr);
        CopyFileW((TestFolder() + dll).c_str(), m_path.c_str(), FALSE);
    }
    ~LoneCopy() {
        DeleteFileW(m_path.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    LoneCopy(const LoneCopy&) = delete;
    LoneCopy& operator=(const LoneCopy&) = delete;

    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_folder;
    std::wstring m_path;
};

class DllUnload : public ::testing::TestWithParam<UnloadCase> {};

// Returns the number of cycles whose load did not do what the case expects.
int RunCycles(const UnloadCase& c, const std::wstring& path, int cycles) {
    int unexpected = 0;
    for (int i = 0; i < cycles; ++i) {
        const HMODULE module = LoadLibraryW(path.c_str());
        if ((module != nullptr) != c.loads) ++unexpected;
        if (module == nullptr) continue;
        if (c.use) c.use(module);
        FreeLibrary(module);
    }
    return unexpected;
}

TEST_P(DllUnload, CyclesLeaveNothingBehind) {
    const UnloadCase& c = GetParam();
    const std::wstring beside = TestFolder() + c.dll;
    std::optional<LoneCopy> lone;
    if (!c.loads) lone.emplace(c.dll);
    const std::wstring& path = lone ? lone->path() : beside;
    std::vector<HMODULE> kept;
    for (const std::wstring& outside : c.outside) {
        kept.push_back(LoadLibraryW((TestFolder() + outside).c_str()));
        ASSERT_NE(kept.back(), nullptr);
    }
    {
        const HMODULE module = LoadLibraryW(beside.c_str());
        ASSERT_NE(module, nullptr);
        for (HMODULE import : LoadImports(module)) kept.push_back(import);
        FreeLibrary(module);
    }
    // The first cycles and the first count make what Wine and the tally set up once.
    ASSERT_EQ(RunCycles(c, path, 2), 0);
    Tally();

    const ProcessTally before = Tally();
    const int unexpected = RunCycles(c, path, kCycles);
    const ProcessTally after = Tally();

    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(after.handles - before.handles, 0) << "handles over " << kCycles << " cycles";
    EXPECT_EQ(after.heapBlocks - before.heapBlocks, 0) << "heap blocks over " << kCycles << " cycles";
    EXPECT_EQ(after.heapBytes - before.heapBytes, 0) << "heap bytes over " << kCycles << " cycles";
    EXPECT_EQ(before.freeTlsIndexes - after.freeTlsIndexes, 0) << "TLS indexes over " << kCycles << " cycles";

    // The DLL gave back every reference it took on its outside libraries.
    for (size_t i = 0; i < c.outside.size(); ++i) FreeLibrary(kept[i]);
    for (const std::wstring& outside : c.outside) EXPECT_EQ(GetModuleHandleW(outside.c_str()), nullptr);
    for (size_t i = c.outside.size(); i < kept.size(); ++i) FreeLibrary(kept[i]);
}

INSTANTIATE_TEST_SUITE_P(ShippedDlls, DllUnload, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnloadCase>& info) { return info.param.name; });

}  // namespace
