// The single-exchange commands as rows of one table, and the one exchange that runs
// any row: the named operations of module_command_set.h are each a row and their
// arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "module_command_set.h"

namespace kestrane::module {

// What follows the command code in the payload, in order.
enum class Param : std::uint8_t {
    None,
    Byte,     // the low byte of the next value
    Word,     // the low 16 bits of the next value, high byte first
    Bytes4,   // the caller's 4 input bytes
    Bytes32,  // the caller's 32 input bytes
};

// Where the reply's data go.
enum class BufferOut : std::uint8_t {
    None,
    Fixed,     // the out buffer's size in bytes, on code 0
    ToLength,  // LEN - 3 bytes, at most the out buffer's size, on code 0
};

// The operation's arguments, as the named operation hands them over.
struct CommandArgs {
    std::array<int, 3> values{};
    const std::uint8_t* bytesIn = nullptr;
    std::array<int*, 2> words{};
    std::span<std::uint8_t> bytesOut{};
    std::size_t* dataLength = nullptr;
};

inline constexpr std::size_t kReplyReceiveLength = 64;
inline constexpr std::size_t kDataReplyReceiveLength = 512;
inline constexpr std::uint32_t kReplyTimeLimitMs = 8000;
inline constexpr std::uint32_t kFingerTimeLimitMs = 160000;
inline constexpr std::uint32_t kPasswordTimeLimitMs = 1000;

// One command: what differs from the plain command (no parameters, the code alone
// read from the reply, 64 bytes asked for it within 8 s).
struct CommandRow {
    std::uint8_t code;
    std::array<Param, 3> params{Param::None, Param::None, Param::None};
    // True when the values are refused before sending (-4).
    bool (*refuses)(const CommandArgs&) = nullptr;
    // 16-bit fields read from the reply data into words[0], words[1].
    std::uint8_t words = 0;
    bool firstWordRequired = false;
    BufferOut bufferOut = BufferOut::None;
    // The result when bytesIn or bytesOut is missing.
    ModuleResult missingBuffer = kModuleNotSent;
    std::size_t receiveLength = kReplyReceiveLength;
    std::uint32_t timeLimitMs = kReplyTimeLimitMs;
};

enum CommandCode : std::uint8_t {
    CodeGetImage = 0x01,
    CodeGenChar = 0x02,
    CodeMatch = 0x03,
    CodeSearch = 0x04,
    CodeRegModel = 0x05,
    CodeStore = 0x06,
    CodeLoadChar = 0x07,
    CodeDeleteChar = 0x0C,
    CodeEmpty = 0x0D,
    CodeWriteReg = 0x0E,
    CodeRead0F = 0x0F,
    CodeQuery10 = 0x10,
    CodeQuery11 = 0x11,
    CodeWord12 = 0x12,
    CodeVerifyPassword = 0x13,
    CodeRead14 = 0x14,
    CodeWord15 = 0x15,
    CodeByte17 = 0x17,
    CodeWriteNotepad = 0x18,
    CodeReadNotepad = 0x19,
    CodeSearchAlt = 0x1B,
    CodeByte1C = 0x1C,
    CodeQuery1D = 0x1D,
    CodeBytes1E = 0x1E,
    CodeRead1F = 0x1F,
    CodeLongWait29 = 0x29,
    CodeLongWait36 = 0x36,
};

std::span<const CommandRow> CommandRows();
// The row of a command code; every CommandCode has one.
const CommandRow& RowOf(CommandCode code);

// Refuses what the row refuses, sends the row's packet, receives and reads the
// reply into the outs: the operation's ModuleResult.
ModuleResult RunCommand(const CommandRow& row, ScannerLink* link, std::uint32_t address,
                        const CommandArgs& args);

}  // namespace kestrane::module
