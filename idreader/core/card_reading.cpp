#include "card_reading.h"

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "card_text.h"
#include "library_paths.h"

namespace vossik {
namespace {

enum class ReadKind { kPlain, kWithFingerprint };

// Record buffers as the reader gets them: zeroed and far larger than the records.
struct ReaderRecords {
    std::vector<unsigned char> text = std::vector<unsigned char>(kReaderScratchBytes);
    std::vector<unsigned char> photo = std::vector<unsigned char>(kReaderScratchBytes);
    std::vector<unsigned char> fingerprint = std::vector<unsigned char>(kReaderScratchBytes);
    uint32_t textLength = 0;
    uint32_t photoLength = 0;
    uint32_t fingerprintLength = 0;
};

int ReadRecords(ReaderContext& context, ReadKind kind, ReaderRecords& r) {
    const int port = context.state.readerPort;
    if (kind == ReadKind::kPlain) {
        return context.reader.ReadBaseMsg(port, r.text.data(), &r.textLength, r.photo.data(), &r.photoLength);
    }
    return context.reader.ReadBaseFpMsg(port, r.text.data(), &r.textLength, r.photo.data(), &r.photoLength,
                                        r.fingerprint.data(), &r.fingerprintLength);
}

// A fingerprint length of 0, or one larger than the record can be, means no record.
bool HasFingerprint(uint32_t length) { return length > 0 && length <= kFingerprintRecordBytes; }

std::filesystem::path OutputFile(const ReaderContext& context, const wchar_t* name) {
    return context.host.OutputFolder() / name;
}

// Deletes a file of the folder; a missing one is no error, and a folder of that name stays.
void DeleteOutputFile(const ReaderContext& context, const wchar_t* name) {
    const std::filesystem::path path = OutputFile(context, name);
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) std::filesystem::remove(path, error);
}

// Writes a whole file; one that cannot be created is skipped, and one that cannot be written in
// full (a full disk) is removed, so no half-written file is left for the caller. True when written.
bool WriteOutputFile(const ReaderContext& context, const wchar_t* name, const void* bytes, size_t size) {
    const std::filesystem::path path = OutputFile(context, name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    file.close();
    if (file) return true;
    std::error_code error;
    std::filesystem::remove(path, error);
    return false;
}

int ReadCard(ReaderContext& context, ReadKind kind, int active) {
    context.card = CardFields{};
    for (const wchar_t* name : {kBitmapFileName, kTextFileName, kPhotoFileName})
        DeleteOutputFile(context, name);

    ReaderRecords records;
    if (ReadRecords(context, kind, records) != kReaderOk) return 0;
    context.state.contentRead = true;
    if (kind == ReadKind::kPlain) {
        context.state.cardSelected = false;
    } else if (HasFingerprint(records.fingerprintLength)) {
        std::memcpy(context.fingerprint.record.data(), records.fingerprint.data(), records.fingerprintLength);
        context.fingerprint.length = records.fingerprintLength;
        context.state.fingerprintPresent = true;
    }
    CopyFields(records.text.data(), context.card);

    // The fields are converted whether or not "wz.txt" can be created. A date too short for its
    // separators stops the text form there; when the file took those lines, the read ends with
    // them, whatever `active` says. A complete read with `active` 1 writes the raw text record in
    // place of the text form.
    const CardText text = ConvertFields(context.card);
    const bool rawForm = kind == ReadKind::kPlain && active == 1 && text.complete;
    const bool textWritten =
        rawForm ? WriteOutputFile(context, kTextFileName, records.text.data(), kTextRecordBytes)
                : WriteOutputFile(context, kTextFileName, text.bytes.data(), text.bytes.size());
    if (textWritten && !text.complete) return 0;
    // Written before either decoder runs: the photo library reads it from the folder.
    WriteOutputFile(context, kPhotoFileName, records.photo.data(), kPhotoRecordBytes);

    std::vector<unsigned char> bitmap(kPhotoBmpBytes);
    if (context.decodePhoto && context.decodePhoto(records.photo.data(), bitmap.data()) == 1) {
        WriteOutputFile(context, kBitmapFileName, bitmap.data(), bitmap.size());
        return 1;
    }
    const std::optional<int> photoLibrary = context.host.GetBmp();
    return photoLibrary && *photoLibrary == 1 ? 1 : 0;
}

}  // namespace

int ReadContent(ReaderContext& context, int active) {
    context.state.contentRead = false;
    if (!context.state.portOpen || !context.state.cardSelected) return 0;
    return ReadCard(context, ReadKind::kPlain, active);
}

int ReadFingerprintContent(ReaderContext& context) {
    if (!context.state.portOpen || !context.state.cardSelected) return 0;
    // Cleared before the reader is asked, so a failed read never leaves the previous card's
    // fingerprint behind.
    context.state.fingerprintPresent = false;
    context.fingerprint = FingerprintStore{};
    return ReadCard(context, ReadKind::kWithFingerprint, 0);
}

int ReadFingerprintMessage(ReaderContext& context, unsigned char* out, unsigned* len) {
    if (!context.state.portOpen || !context.state.cardSelected) return 0;
    ReaderRecords records;
    if (ReadRecords(context, ReadKind::kWithFingerprint, records) != kReaderOk) return 0;
    if (!HasFingerprint(records.fingerprintLength)) return 0;
    *len = records.fingerprintLength;
    std::memcpy(out, records.fingerprint.data(), records.fingerprintLength);
    return 1;
}

int GetFingerprint(const ReaderContext& context, unsigned char* out, int* len) {
    if (!context.state.fingerprintPresent) {
        std::memcpy(out, context.fingerprint.record.data(), kFingerprintRecordBytes);
        *len = 0;
        return 0;
    }
    std::memcpy(out, context.fingerprint.record.data(), context.fingerprint.length);
    *len = static_cast<int>(context.fingerprint.length);
    return 1;
}

}  // namespace vossik
