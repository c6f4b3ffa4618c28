#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace standin {

// A card reader with one card, as the reader interface library presents it: every call answers
// 0x90 unless scripted otherwise, finding a card answers 0x9F while one lies on the reader, and
// every call is logged as "name port last".
class SimulatedReader {
public:
    static constexpr int kOk = 0x90;
    static constexpr int kCardFound = 0x9F;
    static constexpr int kNoCard = 0x80;
    static constexpr int kPortNotOpen = 0x01;
    static constexpr size_t kTextBytes = 256;
    static constexpr size_t kPhotoBytes = 1024;
    static constexpr size_t kFingerprintBytes = 1024;
    static constexpr size_t kSamIdBytes = 16;

    SimulatedReader() { Reset(); }
    void Reset();

    // Scripted answer of one reader function by its exported name; false for an unknown name.
    bool SetAnswer(const std::string& function, int answer);
    void SetSamId(const uint8_t* raw);
    void SetCardPresent(bool present) { cardPresent_ = present; }
    void SetText(const uint8_t* text) { std::copy_n(text, kTextBytes, text_.begin()); }
    void SetPhoto(const uint8_t* photo) { std::copy_n(photo, kPhotoBytes, photo_.begin()); }
    void SetFingerprint(const uint8_t* bytes, size_t length);
    // Lengths reported instead of the records' own (0, too large, huge); the bytes written stay
    // those of the records.
    void SetReportedLengths(uint32_t text, uint32_t photo, uint32_t fingerprint);
    // A careless reader: writes this many bytes of 0xEE behind each record it hands out.
    void SetSpill(size_t bytes) { spill_ = bytes; }

    const std::string& Log() const { return log_; }
    const std::set<int>& OpenPorts() const { return openPorts_; }

    int OpenPort(int port);
    int ClosePort(int port);
    int GetSamId(int port, uint8_t* samId, int last);
    int StartFindIdCard(int port, uint8_t* scratch, int last);
    int SelectIdCard(int port, uint8_t* scratch, int last);
    int ReadBaseMsg(int port, uint8_t* text, uint32_t* textLength, uint8_t* photo, uint32_t* photoLength,
                    int last);
    int ReadBaseFpMsg(int port, uint8_t* text, uint32_t* textLength, uint8_t* photo, uint32_t* photoLength,
                      uint8_t* fingerprint, uint32_t* fingerprintLength, int last);

private:
    int Answer(const char* function, int port, int last, int natural);
    void Hand(const uint8_t* record, size_t bytes, uint8_t* out) const;

    std::map<std::string, int> answers_;
    std::string log_;
    std::set<int> openPorts_;
    bool cardPresent_ = true;
    std::array<uint8_t, kSamIdBytes> samId_{};
    std::array<uint8_t, kTextBytes> text_{};
    std::array<uint8_t, kPhotoBytes> photo_{};
    std::vector<uint8_t> fingerprint_;
    bool lengthsScripted_ = false;
    uint32_t textLength_ = 0;
    uint32_t photoLength_ = 0;
    uint32_t fingerprintLength_ = 0;
    size_t spill_ = 0;
};

}  // namespace standin
