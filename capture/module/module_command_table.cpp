#include "module_command_table.h"

#include <algorithm>

namespace kestrane::module {
namespace {

constexpr Param B = Param::Byte;
constexpr Param W = Param::Word;
constexpr Param N = Param::None;

// Buffer 1 to 3, first page and page count not negative.
bool RefusesSearch(const CommandArgs& a) {
    return a.values[0] < 1 || a.values[0] > 3 || a.values[1] < 0 || a.values[2] < 0;
}
bool RefusesBufferPage(const CommandArgs& a) { return a.values[0] < 1 || a.values[1] < 0; }
bool RefusesPageRange(const CommandArgs& a) { return a.values[0] < 0 || a.values[1] < 1; }
// The packet size register takes a code whose size the link can hold.
bool RefusesRegisterValue(const CommandArgs& a) {
    return static_cast<std::uint8_t>(a.values[0]) == 6 &&
           PacketSizeOfCode(static_cast<std::uint8_t>(a.values[1])) == 0;
}

// clang-format off
constexpr std::array<CommandRow, 27> kRows{{
    {.code = CodeGetImage, .timeLimitMs = kFingerTimeLimitMs},
    {.code = CodeGenChar, .params = {B, N, N}},
    {.code = CodeMatch, .words = 1},
    {.code = CodeSearch, .params = {B, W, W}, .refuses = RefusesSearch, .words = 2, .firstWordRequired = true},
    {.code = CodeRegModel},
    {.code = CodeStore, .params = {B, W, N}, .refuses = RefusesBufferPage},
    {.code = CodeLoadChar, .params = {B, W, N}, .refuses = RefusesBufferPage},
    {.code = CodeDeleteChar, .params = {W, W, N}, .refuses = RefusesPageRange},
    {.code = CodeEmpty},
    {.code = CodeWriteReg, .params = {B, B, N}, .refuses = RefusesRegisterValue},
    {.code = CodeRead0F, .bufferOut = BufferOut::Fixed, .missingBuffer = kModuleNoReply},
    {.code = CodeQuery10, .words = 1, .firstWordRequired = true},
    {.code = CodeQuery11, .words = 1, .firstWordRequired = true},
    {.code = CodeWord12, .params = {Param::Bytes4, N, N}},
    {.code = CodeVerifyPassword, .params = {Param::Bytes4, N, N}, .timeLimitMs = kPasswordTimeLimitMs},
    {.code = CodeRead14, .bufferOut = BufferOut::ToLength},
    {.code = CodeWord15, .params = {Param::Bytes4, N, N}},
    {.code = CodeByte17, .params = {B, N, N}},
    {.code = CodeWriteNotepad, .params = {B, Param::Bytes32, N}},
    {.code = CodeReadNotepad, .params = {B, N, N}, .bufferOut = BufferOut::Fixed, .receiveLength = kDataReplyReceiveLength},
    {.code = CodeSearchAlt, .params = {B, W, W}, .refuses = RefusesSearch, .words = 2, .firstWordRequired = true},
    {.code = CodeByte1C, .params = {B, N, N}},
    {.code = CodeQuery1D, .words = 1, .firstWordRequired = true},
    {.code = CodeBytes1E, .params = {B, B, N}},
    {.code = CodeRead1F, .params = {B, N, N}, .bufferOut = BufferOut::Fixed, .receiveLength = kDataReplyReceiveLength},
    {.code = CodeLongWait29, .timeLimitMs = kFingerTimeLimitMs},
    {.code = CodeLongWait36, .timeLimitMs = kFingerTimeLimitMs},
}};
// clang-format on

}  // namespace

std::span<const CommandRow> CommandRows() { return kRows; }

const CommandRow& RowOf(CommandCode code) {
    return *std::find_if(kRows.begin(), kRows.end(),
                         [code](const CommandRow& row) { return row.code == code; });
}

}  // namespace kestrane::module
