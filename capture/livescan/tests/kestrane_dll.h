// Kestrane.dll as an integrator's program binds it: loaded by name from the
// program's folder, every export looked up by name and called through a
// stdcall pointer whose stack use is checked. Windows only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace kestrane::testing {

struct ExportEntry {
    WORD ordinal;
    const char* name;
};

// The exports of Kestrane.dll, by ordinal.
inline constexpr ExportEntry kKestraneExports[] = {
    {1, "LIVESCAN_BeginCapture"},  {2, "LIVESCAN_Close"},           {3, "LIVESCAN_EndCapture"},
    {4, "LIVESCAN_GetBright"},     {5, "LIVESCAN_GetCaptWindow"},   {6, "LIVESCAN_GetChannelCount"},
    {7, "LIVESCAN_GetContrast"},   {8, "LIVESCAN_GetDesc"},         {9, "LIVESCAN_GetErrorInfo"},
    {10, "LIVESCAN_GetFPBmpData"}, {11, "LIVESCAN_GetFPRawData"},   {12, "LIVESCAN_GetMaxImageSize"},
    {13, "LIVESCAN_GetVersion"},   {14, "LIVESCAN_Init"},           {15, "LIVESCAN_IsSupportSetup"},
    {16, "LIVESCAN_SetBright"},    {17, "LIVESCAN_SetBufferEmpty"}, {18, "LIVESCAN_SetCaptWindow"},
    {19, "LIVESCAN_SetContrast"},  {20, "LIVESCAN_Setup"},
};

// Calls f and tells whether the stack pointer came back where it was: a
// callee that does not remove its arguments leaves it off by their size.
template <typename... A>
__attribute__((noinline)) int CallStdcall(int(__stdcall* f)(A...), bool& stackKept, A... args) {
    std::uintptr_t before = 0, after = 0;
    asm volatile("movl %%esp, %0" : "=r"(before));
    const int result = f(args...);
    asm volatile("movl %%esp, %0" : "=r"(after));
    stackKept = before == after;
    return result;
}

class KestraneDll {
public:
    KestraneDll() : module_(LoadLibraryA("Kestrane.dll")) {}
    ~KestraneDll() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    KestraneDll(const KestraneDll&) = delete;
    KestraneDll& operator=(const KestraneDll&) = delete;

    HMODULE module() const { return module_; }

    // Calls the export of that name with the arguments, checking the stack.
    template <typename... A>
    int Call(const char* name, A... args) {
        const FARPROC proc = module_ == nullptr ? nullptr : GetProcAddress(module_, name);
        if (proc == nullptr) {
            ADD_FAILURE() << name << " is not exported";
            return INT32_MIN;
        }
        bool stackKept = false;
        const int result = CallStdcall(reinterpret_cast<int(__stdcall*)(A...)>(reinterpret_cast<void*>(proc)),
                                       stackKept, args...);
        EXPECT_TRUE(stackKept) << name << " does not remove its arguments";
        return result;
    }

private:
    HMODULE module_;
};

}  // namespace kestrane::testing
