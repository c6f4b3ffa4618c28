#include "outside_libraries.h"

namespace vossik {
namespace {

constexpr int kLastArgument = 0;

template <typename Function>
bool Bind(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

}  // namespace

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
    if (this != &other) {
        Free();
        module_ = other.module_;
        other.module_ = nullptr;
    }
    return *this;
}

void LoadedModule::Free() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

std::optional<OutsideLibraries> OutsideLibraries::Load(const LibraryPaths& paths) {
    OutsideLibraries libraries;
    libraries.sdtapi_ = LoadedModule(LoadLibraryW(paths.sdtapi.c_str()));
    if (!libraries.sdtapi_) return std::nullopt;
    libraries.unpack_ = LoadedModule(LoadLibraryW(paths.unpack.c_str()));
    if (!libraries.unpack_) return std::nullopt;
    libraries.wltrs_ = LoadedModule(LoadLibraryW(paths.wltrs.c_str()));
    if (!libraries.wltrs_) return std::nullopt;
    const HMODULE sdtapi = libraries.sdtapi_.get();
    SdtFunctions& f = libraries.sdt_;
    const bool bound =
        Bind(sdtapi, "SDT_OpenPort", f.openPort) && Bind(sdtapi, "SDT_ClosePort", f.closePort) &&
        Bind(sdtapi, "SDT_StartFindIDCard", f.startFindIdCard) &&
        Bind(sdtapi, "SDT_SelectIDCard", f.selectIdCard) && Bind(sdtapi, "SDT_ReadBaseMsg", f.readBaseMsg) &&
        Bind(sdtapi, "SDT_GetSAMID", f.getSamId) && Bind(sdtapi, "SDT_ReadBaseFPMsg", f.readBaseFpMsg);
    if (!bound) return std::nullopt;
    return libraries;
}

void OutsideLibraries::Unload() {
    unpack_.Free();
    sdtapi_.Free();
    wltrs_.Free();
}

void OutsideLibraries::Abandon() {
    unpack_.Abandon();
    sdtapi_.Abandon();
    wltrs_.Abandon();
}

int SdtReaderCalls::OpenPort(int port) { return sdt_->openPort(port); }

int SdtReaderCalls::ClosePort(int port) { return sdt_->closePort(port); }

int SdtReaderCalls::GetSamId(int port, unsigned char* samId) {
    return sdt_->getSamId(port, samId, kLastArgument);
}

int SdtReaderCalls::StartFindIdCard(int port, unsigned char* scratch) {
    return sdt_->startFindIdCard(port, scratch, kLastArgument);
}

int SdtReaderCalls::SelectIdCard(int port, unsigned char* scratch) {
    return sdt_->selectIdCard(port, scratch, kLastArgument);
}

int SdtReaderCalls::ReadBaseMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                                uint32_t* photoLength) {
    return sdt_->readBaseMsg(port, text, textLength, photo, photoLength, kLastArgument);
}

int SdtReaderCalls::ReadBaseFpMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                                  uint32_t* photoLength, unsigned char* fingerprint,
                                  uint32_t* fingerprintLength) {
    return sdt_->readBaseFpMsg(port, text, textLength, photo, photoLength, fingerprint, fingerprintLength,
                               kLastArgument);
}

}  // namespace vossik
