#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vossik {

// Answers of the outside reader library.
inline constexpr int kReaderOk = 0x90;
inline constexpr int kCardFound = 0x9F;

// Every buffer the library hands to a reader call holds at least this many zeroed bytes, far
// more than any record, so a reader that writes more than it documents stays inside them.
inline constexpr size_t kReaderScratchBytes = 4096;

// The seven calls of the outside reader library, each with the port first; the library's edge
// adds the final 0 argument that every one of them takes.
class ReaderCalls {
public:
    virtual ~ReaderCalls() = default;
    virtual int OpenPort(int port) = 0;
    virtual int ClosePort(int port) = 0;
    virtual int GetSamId(int port, unsigned char* samId) = 0;
    virtual int StartFindIdCard(int port, unsigned char* scratch) = 0;
    virtual int SelectIdCard(int port, unsigned char* scratch) = 0;
    virtual int ReadBaseMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                            uint32_t* photoLength) = 0;
    virtual int ReadBaseFpMsg(int port, unsigned char* text, uint32_t* textLength, unsigned char* photo,
                              uint32_t* photoLength, unsigned char* fingerprint,
                              uint32_t* fingerprintLength) = 0;
};

// What the library needs of its host besides the reader.
class ReaderHost {
public:
    virtual ~ReaderHost() = default;
    virtual void Sleep(unsigned milliseconds) = 0;
    // The library's own folder, into which the card's files are written.
    virtual std::filesystem::path OutputFolder() const = 0;
    // The photo library's GetBmp over "zp.wlt" in that folder; nothing when the photo library
    // offers no GetBmp.
    virtual std::optional<int> GetBmp() = 0;
};

// The library's own photo decoder: 1 when it wrote a complete BMP file image of kPhotoBmpBytes
// into `bmp` from the kPhotoRecordBytes of `photoRecord`, any other value when it rejects the
// record.
using PhotoDecoder = int32_t (*)(const uint8_t* photoRecord, uint8_t* bmp);

}  // namespace vossik
