#include "module_command_table.h"

#include <algorithm>

namespace kestrane::module {
namespace {

constexpr std::array<Param, 3> kNoParams{Param::None, Param::None, Param::None};
constexpr std::array<Param, 3> kByte{Param::Byte, Param::None, Param::None};
constexpr std::array<Param, 3> kTwoBytes{Param::Byte, Param::Byte, Param::None};
constexpr std::array<Param, 3> kByteWord{Param::Byte, Param::Word, Param::None};
constexpr std::array<Param, 3> kTwoWords{Param::Word, Param::Word, Param::None};
constexpr std::array<Param, 3> kSearchParams{Param::Byte, Param::Word, Param::Word};
constexpr std::array<Param, 3> kBytes4{Param::Bytes4, Param::None, Param::None};
constexpr std::array<Param, 3> kNotepadPage{Param::Byte, Param::Bytes32, Param::None};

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

constexpr ModuleResult kNone = kModuleNotSent;

constexpr CommandRow Plain(std::uint8_t code, std::array<Param, 3> params = kNoParams,
                           std::uint32_t timeLimitMs = kReplyTimeLimitMs) {
    return {code, params, nullptr, 0, false, BufferOut::None, kNone, kReplyReceiveLength, timeLimitMs};
}

constexpr CommandRow Checked(std::uint8_t code, std::array<Param, 3> params,
                             bool (*refuses)(const CommandArgs&)) {
    return {code, params, refuses, 0, false, BufferOut::None, kNone, kReplyReceiveLength, kReplyTimeLimitMs};
}

constexpr CommandRow Search(std::uint8_t code) {
    return {code,  kSearchParams,       RefusesSearch,    2, true, BufferOut::None,
            kNone, kReplyReceiveLength, kReplyTimeLimitMs};
}

constexpr CommandRow Query(std::uint8_t code) {
    return {code,  kNoParams,           nullptr,          1, true, BufferOut::None,
            kNone, kReplyReceiveLength, kReplyTimeLimitMs};
}

constexpr CommandRow Read(std::uint8_t code, std::array<Param, 3> params, BufferOut out, ModuleResult missing,
                          std::size_t receiveLength) {
    return {code, params, nullptr, 0, false, out, missing, receiveLength, kReplyTimeLimitMs};
}

constexpr std::array kRows{
    Plain(CodeGetImage, kNoParams, kFingerTimeLimitMs),
    Plain(CodeGenChar, kByte),
    CommandRow{CodeMatch, kNoParams, nullptr, 1, false, BufferOut::None, kNone, kReplyReceiveLength,
               kReplyTimeLimitMs},
    Search(CodeSearch),
    Plain(CodeRegModel),
    Checked(CodeStore, kByteWord, RefusesBufferPage),
    Checked(CodeLoadChar, kByteWord, RefusesBufferPage),
    Checked(CodeDeleteChar, kTwoWords, RefusesPageRange),
    Plain(CodeEmpty),
    Checked(CodeWriteReg, kTwoBytes, RefusesRegisterValue),
    Read(CodeRead0F, kNoParams, BufferOut::Fixed, kModuleNoReply, kReplyReceiveLength),
    Query(CodeQuery10),
    Query(CodeQuery11),
    Plain(CodeWord12, kBytes4),
    Plain(CodeVerifyPassword, kBytes4, kPasswordTimeLimitMs),
    Read(CodeRead14, kNoParams, BufferOut::ToLength, kModuleNotSent, kReplyReceiveLength),
    Plain(CodeWord15, kBytes4),
    Plain(CodeByte17, kByte),
    Plain(CodeWriteNotepad, kNotepadPage),
    Read(CodeReadNotepad, kByte, BufferOut::Fixed, kModuleNotSent, kDataReplyReceiveLength),
    Search(CodeSearchAlt),
    Plain(CodeByte1C, kByte),
    Query(CodeQuery1D),
    Plain(CodeBytes1E, kTwoBytes),
    Read(CodeRead1F, kByte, BufferOut::Fixed, kModuleNotSent, kDataReplyReceiveLength),
    Plain(CodeLongWait29, kNoParams, kFingerTimeLimitMs),
    Plain(CodeLongWait36, kNoParams, kFingerTimeLimitMs),
};

// Packet size codes whose size 32 << code fits the signed 32-bit field.
constexpr int kLargestPacketSizeCode = 25;

}  // namespace

std::span<const CommandRow> CommandRows() { return kRows; }

const CommandRow& RowOf(CommandCode code) {
    return *std::find_if(kRows.begin(), kRows.end(),
                         [code](const CommandRow& row) { return row.code == code; });
}

std::int32_t PacketSizeOfCode(int code) {
    if (code < 0 || code > kLargestPacketSizeCode) return 0;
    return std::int32_t{32} << code;
}

}  // namespace kestrane::module
