// Each named operation is its table row and its arguments.
#include "module_command_set.h"
#include "module_command_table.h"

namespace kestrane {
namespace {

using module::CommandArgs;
using module::RowOf;
using module::RunCommand;

ModuleResult Run(module::CommandCode code, ScannerLink* link, std::uint32_t address,
                 const CommandArgs& args = {}) {
    return RunCommand(RowOf(code), link, address, args);
}

// A null out is an out without storage.
template <std::size_t N>
std::span<std::uint8_t> Storage(std::array<std::uint8_t, N>* out) {
    return out ? std::span<std::uint8_t>(*out) : std::span<std::uint8_t>();
}
template <std::size_t N>
const std::uint8_t* Bytes(const std::array<std::uint8_t, N>* in) {
    return in ? in->data() : nullptr;
}

}  // namespace

ModuleResult CmdGetImage(ScannerLink* link, std::uint32_t address) {
    return Run(module::CodeGetImage, link, address);
}

ModuleResult CmdGenChar(ScannerLink* link, std::uint32_t address, int bufferId) {
    return Run(module::CodeGenChar, link, address, {.values = {bufferId}});
}

ModuleResult CmdMatch(ScannerLink* link, std::uint32_t address, int* score) {
    return Run(module::CodeMatch, link, address, {.words = {score}});
}

ModuleResult CmdSearch(ScannerLink* link, std::uint32_t address, int bufferId, int firstPage, int pageCount,
                       int* page, int* score) {
    return Run(module::CodeSearch, link, address,
               {.values = {bufferId, firstPage, pageCount}, .words = {page, score}});
}

ModuleResult CmdSearchAlt(ScannerLink* link, std::uint32_t address, int bufferId, int firstPage,
                          int pageCount, int* page, int* score) {
    return Run(module::CodeSearchAlt, link, address,
               {.values = {bufferId, firstPage, pageCount}, .words = {page, score}});
}

ModuleResult CmdRegModel(ScannerLink* link, std::uint32_t address) {
    return Run(module::CodeRegModel, link, address);
}

ModuleResult CmdStore(ScannerLink* link, std::uint32_t address, int bufferId, int page) {
    return Run(module::CodeStore, link, address, {.values = {bufferId, page}});
}

ModuleResult CmdLoadChar(ScannerLink* link, std::uint32_t address, int bufferId, int page) {
    return Run(module::CodeLoadChar, link, address, {.values = {bufferId, page}});
}

ModuleResult CmdDeleteChar(ScannerLink* link, std::uint32_t address, int firstPage, int count) {
    return Run(module::CodeDeleteChar, link, address, {.values = {firstPage, count}});
}

ModuleResult CmdEmpty(ScannerLink* link, std::uint32_t address) {
    return Run(module::CodeEmpty, link, address);
}

ModuleResult CmdWriteReg(ScannerLink* link, std::uint32_t address, int reg, int value) {
    const ModuleResult result = Run(module::CodeWriteReg, link, address, {.values = {reg, value}});
    // The module now splits its data into packets of the new size: so must the link.
    if (result == kModuleOk && static_cast<std::uint8_t>(reg) == 6)
        SetLinkPacketSize(link, PacketSizeOfCode(static_cast<std::uint8_t>(value)));
    return result;
}

ModuleResult WriteReg4(ScannerLink* link, std::uint32_t address, int value) {
    return CmdWriteReg(link, address, 4, value);
}
ModuleResult WriteReg5(ScannerLink* link, std::uint32_t address, int value) {
    return CmdWriteReg(link, address, 5, value);
}
ModuleResult WriteReg6(ScannerLink* link, std::uint32_t address, int value) {
    return CmdWriteReg(link, address, 6, value);
}

ModuleResult CmdRead0F(ScannerLink* link, std::uint32_t address, ModuleBytes16* out) {
    return Run(module::CodeRead0F, link, address, {.bytesOut = Storage(out)});
}

ModuleResult CmdQuery10(ScannerLink* link, std::uint32_t address, int* value) {
    return Run(module::CodeQuery10, link, address, {.words = {value}});
}

ModuleResult CmdQuery11(ScannerLink* link, std::uint32_t address, int* value) {
    return Run(module::CodeQuery11, link, address, {.words = {value}});
}

ModuleResult CmdQuery1D(ScannerLink* link, std::uint32_t address, int* value) {
    return Run(module::CodeQuery1D, link, address, {.words = {value}});
}

ModuleResult CmdWord12(ScannerLink* link, std::uint32_t address, const ModuleBytes4* bytes) {
    return Run(module::CodeWord12, link, address, {.bytesIn = Bytes(bytes)});
}

ModuleResult CmdWord15(ScannerLink* link, std::uint32_t address, const ModuleBytes4* bytes) {
    return Run(module::CodeWord15, link, address, {.bytesIn = Bytes(bytes)});
}

ModuleResult CmdVerifyPassword(ScannerLink* link, std::uint32_t address, const ModuleBytes4* password) {
    return Run(module::CodeVerifyPassword, link, address, {.bytesIn = Bytes(password)});
}

ModuleResult CmdRead14(ScannerLink* link, std::uint32_t address, std::span<std::uint8_t> out,
                       std::size_t* dataLength) {
    return Run(module::CodeRead14, link, address, {.bytesOut = out, .dataLength = dataLength});
}

ModuleResult CmdByte17(ScannerLink* link, std::uint32_t address, int value) {
    return Run(module::CodeByte17, link, address, {.values = {value}});
}

ModuleResult CmdByte1C(ScannerLink* link, std::uint32_t address, int value) {
    return Run(module::CodeByte1C, link, address, {.values = {value}});
}

ModuleResult CmdBytes1E(ScannerLink* link, std::uint32_t address, int first, int second) {
    return Run(module::CodeBytes1E, link, address, {.values = {first, second}});
}

ModuleResult CmdWriteNotepad(ScannerLink* link, std::uint32_t address, int page, const ModuleBytes32* bytes) {
    return Run(module::CodeWriteNotepad, link, address, {.values = {page}, .bytesIn = Bytes(bytes)});
}

ModuleResult CmdReadNotepad(ScannerLink* link, std::uint32_t address, int page, ModuleBytes32* out) {
    return Run(module::CodeReadNotepad, link, address, {.values = {page}, .bytesOut = Storage(out)});
}

ModuleResult CmdRead1F(ScannerLink* link, std::uint32_t address, int value, ModuleBytes32* out) {
    return Run(module::CodeRead1F, link, address, {.values = {value}, .bytesOut = Storage(out)});
}

ModuleResult CmdLongWait29(ScannerLink* link, std::uint32_t address) {
    return Run(module::CodeLongWait29, link, address);
}
ModuleResult CmdLongWait36(ScannerLink* link, std::uint32_t address) {
    return Run(module::CodeLongWait36, link, address);
}

int SetLinkPacketSizeCode(ScannerLink* link, int code) {
    if (link == nullptr) return -1;
    const std::int32_t size = PacketSizeOfCode(code);
    if (size == 0) return kModuleRefused;
    return SetLinkPacketSize(link, size);
}

}  // namespace kestrane
