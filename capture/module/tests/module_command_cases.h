// Every single-exchange command as a case: how to call it, the payload it must
// send (code and parameters), how its reply is waited for and which outs its reply
// fills. Shared by the tests over scripted and simulated links.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "module_command_set.h"
#include "test_bytes.h"

namespace kestrane::test {

inline constexpr int kUntouchedWord = -7;
inline constexpr uint8_t kUntouchedByte = 0xAA;

// Every out a command may write, preset so that a write shows.
struct CommandOuts {
    std::array<int, 2> words{kUntouchedWord, kUntouchedWord};
    ModuleBytes16 bytes16{};
    ModuleBytes32 bytes32{};
    std::array<uint8_t, 48> bytesAny{};
    size_t length = 777;

    CommandOuts() {
        bytes16.fill(kUntouchedByte);
        bytes32.fill(kUntouchedByte);
        bytesAny.fill(kUntouchedByte);
    }
};

enum class BufferOut { None, Bytes16, Bytes32, Any };

inline const ModuleBytes4 kFourBytes{0xA1, 0xB2, 0xC3, 0xD4};
inline const ModuleBytes32 kNotepadBytes = [] {
    ModuleBytes32 bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x40 + i);
    return bytes;
}();

struct CommandCase {
    std::string name;
    std::function<ModuleResult(ScannerLink*, uint32_t, CommandOuts&)> call;
    // Code and parameters as they must go out.
    std::string payload;
    size_t receiveLength;
    uint32_t timeLimitMs;
    // 16-bit outs the reply fills, in order.
    int wordsRead;
    BufferOut buffer;
};

inline void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<CommandCase> AllCommandCases() {
    using O = CommandOuts;
    using L = ScannerLink*;
    using A = uint32_t;
    return {
        {"GetImage", [](L l, A a, O&) { return CmdGetImage(l, a); }, "01", 64, 160000, 0, BufferOut::None},
        {"GenChar", [](L l, A a, O&) { return CmdGenChar(l, a, 0x102); }, "02 02", 64, 8000, 0,
         BufferOut::None},
        {"Match", [](L l, A a, O& o) { return CmdMatch(l, a, &o.words[0]); }, "03", 64, 8000, 1,
         BufferOut::None},
        {"Search",
         [](L l, A a, O& o) { return CmdSearch(l, a, 3, 0x1234, 0x0456, &o.words[0], &o.words[1]); },
         "04 03 12 34 04 56", 64, 8000, 2, BufferOut::None},
        {"RegModel", [](L l, A a, O&) { return CmdRegModel(l, a); }, "05", 64, 8000, 0, BufferOut::None},
        {"Store", [](L l, A a, O&) { return CmdStore(l, a, 1, 0x0203); }, "06 01 02 03", 64, 8000, 0,
         BufferOut::None},
        {"LoadChar", [](L l, A a, O&) { return CmdLoadChar(l, a, 2, 0x1FF); }, "07 02 01 FF", 64, 8000, 0,
         BufferOut::None},
        {"DeleteChar", [](L l, A a, O&) { return CmdDeleteChar(l, a, 0, 0x0100); }, "0C 00 00 01 00", 64,
         8000, 0, BufferOut::None},
        {"Empty", [](L l, A a, O&) { return CmdEmpty(l, a); }, "0D", 64, 8000, 0, BufferOut::None},
        {"WriteReg", [](L l, A a, O&) { return CmdWriteReg(l, a, 5, 3); }, "0E 05 03", 64, 8000, 0,
         BufferOut::None},
        {"WriteReg4", [](L l, A a, O&) { return WriteReg4(l, a, 9); }, "0E 04 09", 64, 8000, 0,
         BufferOut::None},
        {"WriteReg5", [](L l, A a, O&) { return WriteReg5(l, a, 1); }, "0E 05 01", 64, 8000, 0,
         BufferOut::None},
        {"WriteReg6", [](L l, A a, O&) { return WriteReg6(l, a, 1); }, "0E 06 01", 64, 8000, 0,
         BufferOut::None},
        {"Read0F", [](L l, A a, O& o) { return CmdRead0F(l, a, &o.bytes16); }, "0F", 64, 8000, 0,
         BufferOut::Bytes16},
        {"Query10", [](L l, A a, O& o) { return CmdQuery10(l, a, &o.words[0]); }, "10", 64, 8000, 1,
         BufferOut::None},
        {"Query11", [](L l, A a, O& o) { return CmdQuery11(l, a, &o.words[0]); }, "11", 64, 8000, 1,
         BufferOut::None},
        {"Word12", [](L l, A a, O&) { return CmdWord12(l, a, &kFourBytes); }, "12 A1 B2 C3 D4", 64, 8000, 0,
         BufferOut::None},
        {"VerifyPassword", [](L l, A a, O&) { return CmdVerifyPassword(l, a, &kFourBytes); },
         "13 A1 B2 C3 D4", 64, 1000, 0, BufferOut::None},
        {"Read14", [](L l, A a, O& o) { return CmdRead14(l, a, o.bytesAny, &o.length); }, "14", 64, 8000, 0,
         BufferOut::Any},
        {"Word15", [](L l, A a, O&) { return CmdWord15(l, a, &kFourBytes); }, "15 A1 B2 C3 D4", 64, 8000, 0,
         BufferOut::None},
        {"Byte17", [](L l, A a, O&) { return CmdByte17(l, a, 0x1A5); }, "17 A5", 64, 8000, 0,
         BufferOut::None},
        {"WriteNotepad", [](L l, A a, O&) { return CmdWriteNotepad(l, a, 15, &kNotepadBytes); },
         "18 0F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E "
         "5F",
         64, 8000, 0, BufferOut::None},
        {"ReadNotepad", [](L l, A a, O& o) { return CmdReadNotepad(l, a, 7, &o.bytes32); }, "19 07", 512,
         8000, 0, BufferOut::Bytes32},
        {"SearchAlt",
         [](L l, A a, O& o) { return CmdSearchAlt(l, a, 1, 0, 0x03E8, &o.words[0], &o.words[1]); },
         "1B 01 00 00 03 E8", 64, 8000, 2, BufferOut::None},
        {"Byte1C", [](L l, A a, O&) { return CmdByte1C(l, a, 0x7F); }, "1C 7F", 64, 8000, 0, BufferOut::None},
        {"Query1D", [](L l, A a, O& o) { return CmdQuery1D(l, a, &o.words[0]); }, "1D", 64, 8000, 1,
         BufferOut::None},
        {"Bytes1E", [](L l, A a, O&) { return CmdBytes1E(l, a, 0x31, 0x232); }, "1E 31 32", 64, 8000, 0,
         BufferOut::None},
        {"Read1F", [](L l, A a, O& o) { return CmdRead1F(l, a, 0x20, &o.bytes32); }, "1F 20", 512, 8000, 0,
         BufferOut::Bytes32},
        {"LongWait29", [](L l, A a, O&) { return CmdLongWait29(l, a); }, "29", 64, 160000, 0,
         BufferOut::None},
        {"LongWait36", [](L l, A a, O&) { return CmdLongWait36(l, a); }, "36", 64, 160000, 0,
         BufferOut::None},
    };
}

// A frame as it travels: start bytes, address, packet id, LEN, payload, sum.
inline Bytes ModuleFrame(uint32_t address, uint8_t packetId, const Bytes& payload) {
    Bytes frame{0xEF,
                0x01,
                static_cast<uint8_t>(address >> 24),
                static_cast<uint8_t>(address >> 16),
                static_cast<uint8_t>(address >> 8),
                static_cast<uint8_t>(address),
                packetId};
    const size_t len = payload.size() + 2;
    frame.push_back(static_cast<uint8_t>(len >> 8));
    frame.push_back(static_cast<uint8_t>(len));
    frame.insert(frame.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (size_t i = 6; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(static_cast<uint8_t>(sum >> 8));
    frame.push_back(static_cast<uint8_t>(sum));
    return frame;
}

// The reply data every case is answered with: 01 02 ... 20, so the 16-bit fields
// read 0x0102 and 0x0304.
inline Bytes ReplyData() {
    Bytes data(32);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
    return data;
}

inline Bytes ReplyFrame(uint32_t address, uint8_t code, const Bytes& data = ReplyData()) {
    return ModuleFrame(address, 0x07, Concat(Bytes{code}, data));
}

}  // namespace kestrane::test
