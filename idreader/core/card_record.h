#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vossik {

inline constexpr size_t kTextRecordBytes = 256;
inline constexpr size_t kPhotoRecordBytes = 1024;
inline constexpr size_t kFingerprintRecordBytes = 1024;
inline constexpr size_t kPhotoBmpBytes = 38862;  // 102 x 126 pixels, 24 bits, with the file header

// The holder's fields in the order of the card's text record (UCS-2 little-endian, fixed widths,
// no terminators).
enum Field : size_t {
    kName,
    kSex,
    kNation,
    kBirth,
    kAddress,
    kIdNumber,
    kAuthority,
    kStart,
    kEnd,
    kFieldCount
};

struct FieldLayout {
    size_t offset;      // in bytes
    size_t characters;  // UCS-2 units; the field's width on the card is twice this
    size_t gbkLimit;    // GBK bytes kept of the converted field
};

inline constexpr FieldLayout kFieldLayout[kFieldCount] = {
    {0, 15, 30},    // name
    {30, 1, 2},     // sex code, "1" male
    {32, 2, 2},     // nation code, two decimal digits
    {36, 8, 8},     // birth date YYYYMMDD
    {52, 35, 70},   // address
    {122, 18, 18},  // identity number
    {158, 15, 30},  // issuing authority
    {188, 8, 8},    // validity start YYYYMMDD
    {204, 8, 8},    // validity end YYYYMMDD, or a text in Chinese characters
};

inline constexpr size_t FieldWidth(Field field) { return kFieldLayout[field].characters * 2; }

// The fields of the last card read: UCS-2 as on the card, and GBK as handed out (dates with
// their separators once "wz.txt" has been produced).
struct CardFields {
    std::array<std::u16string, kFieldCount> ucs2;
    std::array<std::string, kFieldCount> gbk;
};

// The fingerprint record that the last fingerprint read kept.
struct FingerprintStore {
    std::array<unsigned char, kFingerprintRecordBytes> record{};
    uint32_t length = 0;
};

}  // namespace vossik
