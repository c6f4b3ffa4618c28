// A simulated fingerprint module, independent of the transport: it takes the
// host's bytes, finds frames in them with a parser of its own, acts on the
// commands and queues its answers, which an adapter hands to the host over a
// serial line (module_serial_line.h), the pipe driver (module_pipe_driver.h)
// or the scanner's SCSI pass-through commands (module_scsi.h).
//
// How a test sets things up:
// - State: SetPassword, SetAddress, SetFingerPresent, CharBuffer(n), Pages(),
//   Notepad(page), Registers(), Image(); DownloadSink() collects the payloads
//   of the data packets (PidData, PidEndData) that the host sends.
// - One row per single-exchange command in the module's command table (code,
//   parameter length, reply data); a command sent with another parameter length
//   is answered with confirmation code 1, an unknown code with code 1 too.
// - Faults, per command code: SetReply(code, rule) sets the confirmation code,
//   the reply data, and one ReplyFault (missing, delayed, wrong address, bad sum,
//   noise bytes before the frame, LEN 0 / 1 / 342, truncated) and whether
//   filler bytes follow the answer for ever (endless data, also after a
//   missing answer), for every answer or for the next `times` answers; for an
//   upload also a reply packet with a refusal after its first data packet.
// - Received(): every frame the module accepted, in order; DroppedFrames() the
//   frames that failed the module's own sum or LEN check.
// - Data phases (templates 0x08 / 0x09, images 0x0A / 0x0B, the block 0x16,
//   the downloads 0x28, 0x37 and 0x1A): over a serial line (DataCarriage::
//   Packets) the module acknowledges and the data travel as PidData packets of
//   its packet size (register 6) closed by a PidEndData packet, the image 4 bits
//   a pixel; a download is answered by the final reply (SetFinalCode), 0x37 with
//   a receipt (SetReceiptCode) after every 4096 bytes of PidData packets. Over
//   the pipes and the SCSI commands (DataCarriage::Raw) nothing is acknowledged
//   and the data are raw: a template is the next transfer, an image or a 0x1A
//   block the next 73728 bytes, the 0x28 / 0x37 chunks frames of their own.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "module_frame.h"

namespace kestrane::sim {

inline constexpr std::uint32_t kDefaultModuleAddress = 0xFFFFFFFF;
inline constexpr std::uint8_t kReplyPacketId = 0x07;
inline constexpr std::size_t kCharBufferCount = 3;
inline constexpr std::size_t kCharBufferBytes = 512;
inline constexpr std::uint16_t kTemplatePages = 1000;
inline constexpr std::size_t kNotepadPages = 16;
inline constexpr std::size_t kNotepadPageBytes = 32;
inline constexpr std::size_t kModuleImageBytes = 256 * 288;

// Confirmation codes the module gives.
enum ModuleCode : std::uint8_t {
    CodeOk = 0x00,
    CodePacketError = 0x01,
    CodeNoFinger = 0x02,
    CodeNoMatch = 0x08,
    CodeNotFound = 0x09,
    CodeCombineFailed = 0x0A,
    CodePageOutOfRange = 0x0B,
    CodeReadTemplateFailed = 0x0C,
    CodeDeleteFailed = 0x10,
    CodeWrongPassword = 0x13,
    CodeBadRegister = 0x1A,
    CodeBadRegisterValue = 0x1B,
    CodeBadNotepadPage = 0x1C,
};

// One row of the module's command table.
struct ModuleCommand {
    std::uint8_t code;
    std::uint8_t parameterBytes;
    // The reply data (after the confirmation code) unless the module's state gives it.
    std::vector<std::uint8_t> replyData;
};
const std::vector<ModuleCommand>& ModuleCommandTable();
const ModuleCommand* FindModuleCommand(std::uint8_t code);

enum class ReplyFault {
    None,
    Missing,       // no answer at all
    Delayed,       // the answer comes delayMs late
    WrongAddress,  // the answer carries another module address
    BadSum,        // the last sum byte is off by one
    Noise,         // the `noise` bytes come first
    Len0,          // LEN field 0
    Len1,          // LEN field 1
    Len342,        // LEN field 342: a frame of 351 bytes announced
    Truncated,     // only the first truncateTo bytes come
};

struct ReplyRule {
    std::optional<std::uint8_t> code;               // the confirmation code in place of the module's own
    std::optional<std::vector<std::uint8_t>> data;  // the reply data in place of the module's own
    ReplyFault fault = ReplyFault::None;
    std::uint32_t delayMs = 0;
    std::vector<std::uint8_t> noise;
    std::size_t truncateTo = 0;
    bool endless = false;  // after the answer, filler bytes that never stop
    int times = -1;        // answers it applies to; -1 for all
    // A reply packet with this code after the first data packet of an upload.
    std::optional<std::uint8_t> refusalAmidData;

    static ReplyRule WithFault(ReplyFault fault) {
        ReplyRule rule;
        rule.fault = fault;
        return rule;
    }
    static ReplyRule WithCode(std::uint8_t code) {
        ReplyRule rule;
        rule.code = code;
        return rule;
    }
    static ReplyRule WithData(std::vector<std::uint8_t> data) {
        ReplyRule rule;
        rule.data = std::move(data);
        return rule;
    }
    static ReplyRule WithNoise(std::vector<std::uint8_t> noise) {
        ReplyRule rule = WithFault(ReplyFault::Noise);
        rule.noise = std::move(noise);
        return rule;
    }
    static ReplyRule WithDelay(std::uint32_t delayMs) {
        ReplyRule rule = WithFault(ReplyFault::Delayed);
        rule.delayMs = delayMs;
        return rule;
    }
    static ReplyRule CutAfter(std::size_t bytes) {
        ReplyRule rule = WithFault(ReplyFault::Truncated);
        rule.truncateTo = bytes;
        return rule;
    }
    ReplyRule& Endless() {
        endless = true;
        return *this;
    }
    ReplyRule& Times(int answers) {
        times = answers;
        return *this;
    }
};

// What the module sends for one host frame.
struct ModuleAnswer {
    std::vector<std::uint8_t> bytes;  // empty for a missing answer
    std::uint32_t delayMs = 0;
    bool endless = false;
};

inline constexpr std::uint8_t kEndlessFiller = 0x55;
inline constexpr std::size_t kPackedImageBytes = kModuleImageBytes / 2;
inline constexpr std::size_t kBlock16Bytes = 512;
inline constexpr std::size_t kReceiptInterval = 4096;

// How the link in front of the module carries a data phase.
enum class DataCarriage { Packets, Raw };

class FingerprintModule {
public:
    FingerprintModule();

    // Bytes from the host, in any pieces over a serial line, one transfer a call over the others.
    void Feed(std::span<const std::uint8_t> bytes, DataCarriage carriage = DataCarriage::Packets);
    // The answers to the frames fed so far, oldest first.
    std::optional<ModuleAnswer> TakeAnswer();
    bool HasAnswer() const { return !answers_.empty(); }

    void SetReply(std::uint8_t code, ReplyRule rule) { rules_[code] = std::move(rule); }
    void ClearReplies() { rules_.clear(); }

    void SetPassword(std::array<std::uint8_t, 4> password) { password_ = password; }
    void SetAddress(std::uint32_t address) { address_ = address; }
    void SetFingerPresent(bool present) { fingerPresent_ = present; }
    std::array<std::uint8_t, kCharBufferBytes>& CharBuffer(std::size_t number) {
        return buffers_.at(number - 1);
    }
    std::map<std::uint16_t, std::vector<std::uint8_t>>& Pages() { return pages_; }
    std::array<std::uint8_t, kNotepadPageBytes>& Notepad(std::size_t page) { return notepad_.at(page); }
    std::map<std::uint8_t, std::uint8_t>& Registers() { return registers_; }
    std::vector<std::uint8_t>& Image() { return image_; }
    std::array<std::uint8_t, kBlock16Bytes>& Block16() { return block16_; }
    const std::vector<std::uint8_t>& DownloadSink() const { return download_; }
    void SetFinalCode(std::uint8_t code) { finalCode_ = code; }
    void SetReceiptCode(std::uint8_t code) { receiptCode_ = code; }
    // The packet size of the module's own data packets: 32 << register 6.
    std::size_t PacketSize() { return std::size_t{32} << registers_[6]; }

    const std::vector<ModuleFrame>& Received() const { return received_; }
    int DroppedFrames() const { return parser_.DroppedFrames(); }

private:
    struct Reply {
        std::uint8_t code = CodeOk;
        std::vector<std::uint8_t> data;
    };

    // Where the host's data go while a download phase runs.
    enum class Inbound { Template, Image, Download };
    struct InboundPhase {
        Inbound target = Inbound::Download;
        std::uint8_t command = 0;
        std::size_t buffer = 0;
        std::size_t rawBytes = 0;  // over a raw link: the bytes it takes; 0 for one transfer
        std::vector<std::uint8_t> data;
        std::size_t sinceReceipt = 0;
    };

    void Handle(const ModuleFrame& frame);
    // True when the command has a data phase, which is then under way.
    bool StartDataPhase(std::uint8_t code, std::span<const std::uint8_t> parameters);
    void TakeRaw(std::span<const std::uint8_t> bytes);
    void TakeDataPacket(const ModuleFrame& frame);
    void FinishInbound();
    void SendData(std::span<const std::uint8_t> data, const ReplyRule& rule);
    void QueueReply(std::uint8_t code);
    Reply Act(const ModuleCommand& command, std::span<const std::uint8_t> parameters);
    Reply Search(std::span<const std::uint8_t> parameters);
    // The rule for the next answer to `command`, counted off.
    ReplyRule TakeRule(std::uint8_t command);
    ModuleAnswer Shape(const ReplyRule& rule, Reply reply);

    FrameParser parser_;
    std::deque<ModuleAnswer> answers_;
    std::map<std::uint8_t, ReplyRule> rules_;
    std::vector<ModuleFrame> received_;

    std::uint32_t address_ = kDefaultModuleAddress;
    std::array<std::uint8_t, 4> password_{};
    bool fingerPresent_ = true;
    std::array<std::array<std::uint8_t, kCharBufferBytes>, kCharBufferCount> buffers_{};
    std::map<std::uint16_t, std::vector<std::uint8_t>> pages_;
    std::array<std::array<std::uint8_t, kNotepadPageBytes>, kNotepadPages> notepad_{};
    std::map<std::uint8_t, std::uint8_t> registers_;
    std::vector<std::uint8_t> image_;
    std::vector<std::uint8_t> download_;
    std::array<std::uint8_t, kBlock16Bytes> block16_{};
    std::optional<InboundPhase> inbound_;
    DataCarriage carriage_ = DataCarriage::Packets;
    std::uint8_t finalCode_ = CodeOk;
    std::uint8_t receiptCode_ = CodeOk;
};

}  // namespace kestrane::sim
