#pragma once

#include <windows.h>

#include <optional>

#include "../core/library_paths.h"
#include "../core/reader_seam.h"

namespace vossik {

// A module handle freed when it goes out of scope, unless abandoned.
class LoadedModule {
public:
    LoadedModule() = default;
    explicit LoadedModule(HMODULE module) : module_(module) {}
    ~LoadedModule() { Free(); }
    LoadedModule(LoadedModule&& other) noexcept : module_(other.module_) { other.module_ = nullptr; }
    LoadedModule& operator=(LoadedModule&& other) noexcept;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HMODULE get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    void Free();
    // At process exit the system unloads every module itself; the handle is forgotten.
    void Abandon() { module_ = nullptr; }

private:
    HMODULE module_ = nullptr;
};

// The seven functions of the reader library, standard calling convention, final argument 0.
struct SdtFunctions {
    int(__stdcall* openPort)(int port);
    int(__stdcall* closePort)(int port);
    int(__stdcall* startFindIdCard)(int port, unsigned char* scratch, int last);
    int(__stdcall* selectIdCard)(int port, unsigned char* scratch, int last);
    int(__stdcall* readBaseMsg)(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                                uint32_t* photoLength, int last);
    int(__stdcall* getSamId)(int port, unsigned char* samId, int last);
    int(__stdcall* readBaseFpMsg)(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                                  uint32_t* photoLength, unsigned char* fingerprint,
                                  uint32_t* fingerprintLength, int last);
};

// sdtapi.dll, UnPack.dll and WltRS.dll, loaded from the library's folder, and the bound reader
// functions.
class OutsideLibraries {
public:
    // Loads the three in this order and binds the reader functions; nothing stays loaded when one
    // library or function is missing.
    static std::optional<OutsideLibraries> Load(const LibraryPaths& paths);

    const SdtFunctions& sdt() const { return sdt_; }
    HMODULE wltrs() const { return wltrs_.get(); }
    // Frees UnPack.dll, sdtapi.dll and WltRS.dll, in this order.
    void Unload();
    void Abandon();

private:
    LoadedModule sdtapi_;
    LoadedModule unpack_;
    LoadedModule wltrs_;
    SdtFunctions sdt_{};
};

// The reader seam over the bound functions.
class SdtReaderCalls final : public ReaderCalls {
public:
    void Bind(const SdtFunctions* functions) { sdt_ = functions; }

    int OpenPort(int port) override;
    int ClosePort(int port) override;
    int GetSamId(int port, unsigned char* samId) override;
    int StartFindIdCard(int port, unsigned char* scratch) override;
    int SelectIdCard(int port, unsigned char* scratch) override;
    int ReadBaseMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                    uint32_t* photoLength) override;
    int ReadBaseFpMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                      uint32_t* photoLength, unsigned char* fingerprint,
                      uint32_t* fingerprintLength) override;

private:
    const SdtFunctions* sdt_ = nullptr;
};

}  // namespace vossik
