#include "simulated_reader.h"

#include <algorithm>

namespace standin {
namespace {

const char* const kFunctions[] = {"SDT_OpenPort",        "SDT_ClosePort",    "SDT_GetSAMID",
                                  "SDT_StartFindIDCard", "SDT_SelectIDCard", "SDT_ReadBaseMsg",
                                  "SDT_ReadBaseFPMsg"};

// A SAM whose id reads 05.01-12345678-0000012345.
constexpr std::array<uint8_t, SimulatedReader::kSamIdBytes> kDefaultSamId = {
    0x05, 0x00, 0x01, 0x00, 0x4E, 0x61, 0xBC, 0x00, 0x39, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

}  // namespace

void SimulatedReader::Reset() {
    answers_.clear();
    log_.clear();
    openPorts_.clear();
    cardPresent_ = true;
    samId_ = kDefaultSamId;
    text_.fill(0);
    photo_.fill(0);
    fingerprint_.clear();
    lengthsScripted_ = false;
    spill_ = 0;
}

bool SimulatedReader::SetAnswer(const std::string& function, int answer) {
    if (std::find(std::begin(kFunctions), std::end(kFunctions), function) == std::end(kFunctions))
        return false;
    answers_[function] = answer;
    return true;
}

void SimulatedReader::SetSamId(const uint8_t* raw) { std::copy_n(raw, kSamIdBytes, samId_.begin()); }

void SimulatedReader::SetFingerprint(const uint8_t* bytes, size_t length) {
    fingerprint_.assign(bytes, bytes + std::min(length, kFingerprintBytes));
}

void SimulatedReader::SetReportedLengths(uint32_t text, uint32_t photo, uint32_t fingerprint) {
    lengthsScripted_ = true;
    textLength_ = text;
    photoLength_ = photo;
    fingerprintLength_ = fingerprint;
}

int SimulatedReader::Answer(const char* function, int port, int last, int natural) {
    log_ += std::string(function) + " " + std::to_string(port) + " " + std::to_string(last) + "\n";
    const auto scripted = answers_.find(function);
    return scripted == answers_.end() ? natural : scripted->second;
}

void SimulatedReader::Hand(const uint8_t* record, size_t bytes, uint8_t* out) const {
    std::copy_n(record, bytes, out);
    std::fill_n(out + bytes, spill_, 0xEE);
}

int SimulatedReader::OpenPort(int port) {
    const int answer = Answer("SDT_OpenPort", port, 0, kOk);
    if (answer == kOk) openPorts_.insert(port);
    return answer;
}

int SimulatedReader::ClosePort(int port) {
    const int answer = Answer("SDT_ClosePort", port, 0, openPorts_.count(port) ? kOk : kPortNotOpen);
    openPorts_.erase(port);
    return answer;
}

int SimulatedReader::GetSamId(int port, uint8_t* samId, int last) {
    const int answer = Answer("SDT_GetSAMID", port, last, openPorts_.count(port) ? kOk : kPortNotOpen);
    if (answer == kOk) Hand(samId_.data(), samId_.size(), samId);
    return answer;
}

int SimulatedReader::StartFindIdCard(int port, uint8_t* scratch, int last) {
    const int answer = Answer("SDT_StartFindIDCard", port, last, cardPresent_ ? kCardFound : kNoCard);
    static constexpr uint8_t kFound[4] = {0, 0, 0, 0};
    Hand(kFound, sizeof kFound, scratch);
    return answer;
}

int SimulatedReader::SelectIdCard(int port, uint8_t* scratch, int last) {
    const int answer = Answer("SDT_SelectIDCard", port, last, cardPresent_ ? kOk : kNoCard);
    static constexpr uint8_t kSerial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Hand(kSerial, sizeof kSerial, scratch);
    return answer;
}

int SimulatedReader::ReadBaseMsg(int port, uint8_t* text, uint32_t* textLength, uint8_t* photo,
                                 uint32_t* photoLength, int last) {
    const int answer = Answer("SDT_ReadBaseMsg", port, last, cardPresent_ ? kOk : kNoCard);
    if (answer != kOk) return answer;
    Hand(text_.data(), text_.size(), text);
    Hand(photo_.data(), photo_.size(), photo);
    *textLength = lengthsScripted_ ? textLength_ : static_cast<uint32_t>(kTextBytes);
    *photoLength = lengthsScripted_ ? photoLength_ : static_cast<uint32_t>(kPhotoBytes);
    return answer;
}

int SimulatedReader::ReadBaseFpMsg(int port, uint8_t* text, uint32_t* textLength, uint8_t* photo,
                                   uint32_t* photoLength, uint8_t* fingerprint, uint32_t* fingerprintLength,
                                   int last) {
    const int answer = Answer("SDT_ReadBaseFPMsg", port, last, cardPresent_ ? kOk : kNoCard);
    if (answer != kOk) return answer;
    Hand(text_.data(), text_.size(), text);
    Hand(photo_.data(), photo_.size(), photo);
    Hand(fingerprint_.data(), fingerprint_.size(), fingerprint);
    *textLength = lengthsScripted_ ? textLength_ : static_cast<uint32_t>(kTextBytes);
    *photoLength = lengthsScripted_ ? photoLength_ : static_cast<uint32_t>(kPhotoBytes);
    *fingerprintLength = lengthsScripted_ ? fingerprintLength_ : static_cast<uint32_t>(fingerprint_.size());
    return answer;
}

}  // namespace standin
