/*
 * Simulates a fingerprint module that is fed bytes and queues answers for the caller to collect.
 * Feed passes bytes through the parser, and Handle checks each frame, offers commands to
 * StartDataPhase first and leaves the rest to Act. Act works on the state that lasts between
 * commands: character buffers, template pages, registers, password and notepad. Shape then turns
 * the result into an encoded frame, altered by any rule set for that command, and TakeAnswer hands
 * the answers out in order.
 */
#include "fingerprint_module.h"

#include <algorithm>

namespace kestrane::sim {
namespace {

constexpr std::uint8_t kCommandPacketId = 0x01;
constexpr std::uint8_t kDataPacketId = 0x02;
constexpr std::uint8_t kEndDataPacketId = 0x08;

// The registers that CmdWriteReg may set, and the largest value of each.
constexpr std::uint8_t kBaudRegister = 4;
constexpr std::uint8_t kSecurityRegister = 5;
constexpr std::uint8_t kPacketSizeRegister = 6;
const std::map<std::uint8_t, std::uint8_t> kRegisterLimits = {
    {kBaudRegister, 12}, {kSecurityRegister, 5}, {kPacketSizeRegister, 3}};

// Reads the high byte first: 0x01, 0x2C gives 300. There is no bounds check, so at + 1 must lie
// inside the span; Handle's check of the parameter count ensures that for Act and Search.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Writes the high byte first and keeps only the low 16 bits of the value.
void AppendWord(std::vector<std::uint8_t>& bytes, unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// The character a buffer holds after an image is turned into one: a pattern of the image's bytes.
std::array<std::uint8_t, kCharBufferBytes> CharacterOf(const std::vector<std::uint8_t>& image) {
    std::array<std::uint8_t, kCharBufferBytes> character{};
    // The result depends on the image alone, so two buffers filled from the same image compare
    // equal, which is how matching and combining succeed. The image must not be empty, because its
    // size is the divisor.
    for (std::size_t i = 0; i < character.size(); ++i) {
        character[i] = static_cast<std::uint8_t>(image[(i * 131) % image.size()] + i);
    }
    return character;
}

}  // namespace

const std::vector<ModuleCommand>& ModuleCommandTable() {
    // Each row holds the command code, the exact number of parameter bytes after it, and the data
    // that a successful reply starts with. A search takes 5 bytes: a buffer number, a first page
    // word and a page count word. The table is static, so pointers from FindModuleCommand stay
    // valid.
    static const std::vector<ModuleCommand> table = {
        {0x01, 0, {}},  // get image
        {0x02, 1, {}},  // generate a character into a buffer
        {0x03, 0, {}},  // match buffers 1 and 2: score
        {0x04, 5, {}},  // search: page, score
        {0x05, 0, {}},  // combine buffers 1 and 2 into a model
        {0x06, 3, {}},  // store a buffer in a page
        {0x07, 3, {}},  // load a page into a buffer
        {0x0C, 4, {}},  // delete pages
        {0x0D, 0, {}},  // empty the library
        {0x0E, 2, {}},  // write a register
        {0x0F, 0, {}},  // system parameters: 16 bytes
        {0x10, 0, {0x10, 0x01}},
        {0x11, 0, {0x11, 0x02}},
        {0x12, 4, {}},  // set the password
        {0x13, 4, {}},  // verify the password
        {0x14, 0, {0x4B, 0x45, 0x53, 0x54, 0x52, 0x41, 0x4E, 0x45}},
        {0x15, 4, {}},
        {0x17, 1, {}},
        {0x18, 33, {}},  // write a notepad page
        {0x19, 1, {}},   // read a notepad page: 32 bytes
        {0x1B, 5, {}},   // search, the other way
        {0x1C, 1, {}},
        {0x1D, 0, {}},  // number of stored templates
        {0x1E, 2, {}},
        {0x1F, 1, {0x1F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                   0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                   0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0xF1}},
        {0x29, 0, {}},
        {0x36, 0, {}},
    };
    return table;
}

const ModuleCommand* FindModuleCommand(std::uint8_t code) {
    const auto& table = ModuleCommandTable();
    const auto row =
        std::find_if(table.begin(), table.end(), [code](const ModuleCommand& c) { return c.code == code; });
    return row == table.end() ? nullptr : &*row;
}

FingerprintModule::FingerprintModule() : image_(kModuleImageBytes) {
    // Since i * 7 alone repeats every 256 bytes, i >> 8 is mixed in to make neighbouring blocks
    // differ. Byte 300 is 2100 ^ 1 = 2101, stored as 0x35.
    for (std::size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8));
    // The starting values lie within kRegisterLimits; command 0x0F reports them until 0x0E changes
    // them.
    registers_ = {{kBaudRegister, 6}, {kSecurityRegister, 3}, {kPacketSizeRegister, 2}};
}

void FingerprintModule::Feed(std::span<const std::uint8_t> bytes, DataCarriage carriage) {
    carriage_ = carriage;
    // Raw bytes skip the parser only while inbound_ is set; otherwise they are parsed as frames
    // under either carriage. One call may complete several frames and so queue several answers.
    if (inbound_ && carriage == DataCarriage::Raw) {
        TakeRaw(bytes);
        return;
    }
    parser_.Push(bytes);
    while (auto frame = parser_.Pop()) Handle(*frame);
}

std::optional<ModuleAnswer> FingerprintModule::TakeAnswer() {
    // An answer whose rule is ReplyFault::Missing is still queued, with no bytes, so it differs
    // from the nullopt of an empty queue.
    if (answers_.empty()) return std::nullopt;
    ModuleAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void FingerprintModule::Handle(const ModuleFrame& frame) {
    // Frames for another module pass unseen.
    if (frame.address != address_) return;
    // Recorded before any further check, so received_ also holds frames that get no answer.
    received_.push_back(frame);
    if (frame.packetId == kDataPacketId || frame.packetId == kEndDataPacketId) {
        // Data packets are collected in download_ whether or not inbound_ is set, and Handle
        // queues no answer for them.
        download_.insert(download_.end(), frame.payload.begin(), frame.payload.end());
        if (inbound_) TakeDataPacket(frame);
        return;
    }
    if (frame.packetId != kCommandPacketId || frame.payload.empty()) return;
    const std::uint8_t code = frame.payload[0];
    const std::span<const std::uint8_t> parameters = std::span(frame.payload).subspan(1);
    // This comes before the table lookup: a command taken here gets neither the parameter count
    // check nor an answer from the lines below.
    if (StartDataPhase(code, parameters)) return;
    const ModuleCommand* command = FindModuleCommand(code);
    Reply reply;
    // The count must match exactly, because Act indexes the parameters without checking again.
    // Command 0x06 with 2 bytes instead of 3 gets CodePacketError and changes nothing.
    if (command == nullptr || parameters.size() != command->parameterBytes) {
        reply.code = CodePacketError;
    } else {
        reply = Act(*command, parameters);
    }
    // The rule is applied after Act, so a command takes effect even when its answer is then
    // damaged or dropped. A command with a packet error uses up a rule too.
    answers_.push_back(Shape(TakeRule(code), std::move(reply)));
}

FingerprintModule::Reply FingerprintModule::Act(const ModuleCommand& command,
                                                std::span<const std::uint8_t> parameters) {
    Reply reply{CodeOk, command.replyData};
    // Buffer numbers on the wire start at 1: number 1 is buffers_[0], while 0 and numbers above
    // kCharBufferCount give null.
    const auto bufferAt = [&](std::size_t at) -> std::array<std::uint8_t, kCharBufferBytes>* {
        const std::uint8_t number = parameters[at];
        return number >= 1 && number <= kCharBufferCount ? &buffers_[number - 1] : nullptr;
    };
    switch (command.code) {
        case 0x01:
            reply.code = fingerPresent_ ? CodeOk : CodeNoFinger;
            break;
        case 0x02:
            if (auto* buffer = bufferAt(0)) {
                *buffer = CharacterOf(image_);
            } else {
                reply.code = CodePacketError;
            }
            break;
        case 0x03: {
            const bool same = buffers_[0] == buffers_[1];
            reply.code = same ? CodeOk : CodeNoMatch;
            // The score is sent in both cases, so a failed match still carries a word, 0.
            AppendWord(reply.data, same ? 100 : 0);
            break;
        }
        case 0x04:
        case 0x1B:
            return Search(parameters);
        case 0x05:
            reply.code = buffers_[0] == buffers_[1] ? CodeOk : CodeCombineFailed;
            break;
        case 0x06: {
            auto* buffer = bufferAt(0);
            // Parameters 01 00 05 store buffer 1 in page 5, replacing what was there. A bad buffer
            // number gets the same code as a bad page.
            const std::uint16_t page = Word(parameters, 1);
            if (buffer == nullptr || page >= kTemplatePages) {
                reply.code = CodePageOutOfRange;
            } else {
                pages_[page].assign(buffer->begin(), buffer->end());
            }
            break;
        }
        case 0x07: {
            auto* buffer = bufferAt(0);
            const auto page = pages_.find(Word(parameters, 1));
            if (buffer == nullptr || page == pages_.end()) {
                reply.code = CodeReadTemplateFailed;
            } else {
                // Copying the smaller size keeps both ends in bounds; a page shorter than the
                // buffer would leave the buffer's tail as it was.
                std::copy_n(page->second.begin(), std::min(page->second.size(), buffer->size()),
                            buffer->begin());
            }
            break;
        }
        case 0x0C: {
            const unsigned first = Word(parameters, 0);
            const unsigned count = Word(parameters, 2);
            // The sum is unsigned, so 65535 + 2 stays 65537 and cannot wrap round to a low page.
            // Deleting pages that hold nothing still succeeds.
            if (count == 0 || first + count > kTemplatePages) {
                reply.code = CodeDeleteFailed;
            } else {
                for (unsigned page = first; page < first + count; ++page)
                    pages_.erase(static_cast<std::uint16_t>(page));
            }
            break;
        }
        case 0x0D:
            pages_.clear();
            break;
        case 0x0E: {
            const auto limit = kRegisterLimits.find(parameters[0]);
            if (limit == kRegisterLimits.end()) {
                reply.code = CodeBadRegister;
            } else if (parameters[1] > limit->second) {
                // Register 5 has the limit 5, so value 6 ends here, while register 7 is not in the
                // map and gets CodeBadRegister.
                reply.code = CodeBadRegisterValue;
            } else {
                registers_[parameters[0]] = parameters[1];
            }
            break;
        }
        case 0x0F:
            // Status, identity, capacity, security level, address, packet size code, baud multiplier.
            reply.data.clear();
            AppendWord(reply.data, 0);
            AppendWord(reply.data, 0x0009);
            AppendWord(reply.data, kTemplatePages);
            AppendWord(reply.data, registers_[kSecurityRegister]);
            // The 32-bit address goes as two words, high one first: 0x12345678 gives 0x1234, then
            // 0x5678.
            AppendWord(reply.data, address_ >> 16);
            AppendWord(reply.data, address_ & 0xFFFF);
            AppendWord(reply.data, registers_[kPacketSizeRegister]);
            AppendWord(reply.data, registers_[kBaudRegister]);
            break;
        case 0x12:
            std::copy_n(parameters.begin(), password_.size(), password_.begin());
            break;
        case 0x13:
            // The outcome is not remembered: Act runs later commands the same way after a wrong
            // password.
            if (!std::equal(password_.begin(), password_.end(), parameters.begin()))
                reply.code = CodeWrongPassword;
            break;
        case 0x18:
            if (parameters[0] >= kNotepadPages) {
                reply.code = CodeBadNotepadPage;
            } else {
                // The first parameter is the page number, so the page's bytes start one further
                // on.
                std::copy_n(parameters.begin() + 1, kNotepadPageBytes, notepad_[parameters[0]].begin());
            }
            break;
        case 0x19:
            if (parameters[0] >= kNotepadPages) {
                reply.code = CodeBadNotepadPage;
            } else {
                reply.data.assign(notepad_[parameters[0]].begin(), notepad_[parameters[0]].end());
            }
            break;
        case 0x1D:
            AppendWord(reply.data, static_cast<unsigned>(pages_.size()));
            break;
        // Commands without a case change no state here and answer CodeOk with the data of their
        // table row.
        default:
            break;
    }
    return reply;
}

// Serves both search commands alike. The reply has two words, page and score, which are both 0
// when nothing is found; a bad buffer number also counts as not found.
FingerprintModule::Reply FingerprintModule::Search(std::span<const std::uint8_t> parameters) {
    Reply reply{CodeNotFound, {}};
    const std::uint8_t number = parameters[0];
    const unsigned first = Word(parameters, 1);
    const unsigned count = Word(parameters, 3);
    unsigned found = 0;
    if (number >= 1 && number <= kCharBufferCount) {
        const auto& wanted = buffers_[number - 1];
        for (const auto& [page, bytes] : pages_) {
            // The range excludes its end: first 10 and count 5 cover pages 10 to 14. The
            // comparison reads kCharBufferBytes bytes of the page, so a stored page must hold at
            // least that many.
            if (page >= first && page < first + count &&
                std::equal(wanted.begin(), wanted.end(), bytes.begin())) {
                reply.code = CodeOk;
                found = page;
                break;
            }
        }
    }
    AppendWord(reply.data, found);
    AppendWord(reply.data, reply.code == CodeOk ? 100 : 0);
    return reply;
}

ReplyRule FingerprintModule::TakeRule(std::uint8_t command) {
    ReplyRule rule;
    const auto found = rules_.find(command);
    // A positive count is used up, a negative one lasts, and 0 means spent. With times 2 the rule
    // shapes two answers and the third gets the default rule.
    if (found != rules_.end() && found->second.times != 0) {
        rule = found->second;
        if (found->second.times > 0) --found->second.times;
    }
    return rule;
}

ModuleAnswer FingerprintModule::Shape(const ReplyRule& rule, Reply reply) {
    // Replacements go in before encoding, so the frame is built around them; the faults in the
    // switch below alter the finished bytes.
    if (rule.code) reply.code = *rule.code;
    if (rule.data) reply.data = *rule.data;

    std::vector<std::uint8_t> payload{reply.code};
    payload.insert(payload.end(), reply.data.begin(), reply.data.end());
    // The wrong address differs in its lowest bit and is encoded with the frame, so the address is
    // all that this fault changes on purpose.
    const std::uint32_t address = rule.fault == ReplyFault::WrongAddress ? address_ ^ 0x01 : address_;
    ModuleAnswer answer{EncodeFrame(address, kReplyPacketId, payload), 0, rule.endless};
    std::vector<std::uint8_t>& bytes = answer.bytes;
    // Overwrites the length field of the encoded frame, high byte first, and leaves the other
    // bytes alone: 342 becomes 0x01, 0x56.
    const auto setLen = [&bytes](unsigned len) {
        bytes[7] = static_cast<std::uint8_t>(len >> 8);
        bytes[8] = static_cast<std::uint8_t>(len);
    };
    switch (rule.fault) {
        case ReplyFault::None:
        case ReplyFault::WrongAddress:
            break;
        case ReplyFault::Missing:
            bytes.clear();
            break;
        case ReplyFault::Delayed:
            answer.delayMs = rule.delayMs;
            break;
        case ReplyFault::BadSum:
            // Adding one always changes the byte, as 0xFF wraps to 0.
            ++bytes.back();
            break;
        case ReplyFault::Noise:
            bytes.insert(bytes.begin(), rule.noise.begin(), rule.noise.end());
            break;
        case ReplyFault::Len0:
            setLen(0);
            break;
        case ReplyFault::Len1:
            setLen(1);
            break;
        case ReplyFault::Len342:
            setLen(342);
            break;
        case ReplyFault::Truncated:
            // The smaller size is taken so that a large truncateTo cannot lengthen the frame with
            // zeros.
            bytes.resize(std::min(bytes.size(), rule.truncateTo));
            break;
    }
    return answer;
}

}  // namespace kestrane::sim
