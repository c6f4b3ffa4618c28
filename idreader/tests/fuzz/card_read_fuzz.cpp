// A card from the reader: text record, reported lengths, photo record and fingerprint bytes as
// the input gives them, through both reads with the library's own photo decoder and every
// accessor, each accessor with a guard behind the width the caller provides.
//
// Input: text record (256) | three reported lengths (12) | mode (1) | photo (up to 1025, as the
// photo decoder's own fuzz target takes it: raw, or a payload under a valid header) | fingerprint.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../photo/fuzz/fuzz_record.h"
#include "../native/simulated_reader_calls.h"
#include "card_photo.h"
#include "core/card_reading.h"
#include "core/field_accessors.h"

namespace {

using namespace vossik;

constexpr size_t kLengthsBytes = 12;
constexpr size_t kPhotoInputBytes = kPhotoRecordBytes + 1;
constexpr unsigned char kGuard = 0xA5;
constexpr size_t kGuardBytes = 16;

uint32_t Read32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

using Accessor = int (*)(const ReaderContext&, char*, int*);

template <Field F>
int Gbk(const ReaderContext& c, char* out, int* len) {
    return GetFieldGbk(c, F, out, len);
}
template <Field F>
int Big5(const ReaderContext& c, char* out, int* len) {
    return GetFieldBig5(c, F, out, len);
}

struct Checked {
    Accessor accessor;
    size_t width;
};

const Checked kAccessors[] = {
    {Gbk<kName>, 30},    {GetSexGbk, 2},       {GetNationGbk, 18},    {Gbk<kBirth>, 16},
    {Gbk<kAddress>, 70}, {Gbk<kIdNumber>, 36}, {Gbk<kAuthority>, 30}, {Gbk<kStart>, 16},
    {Gbk<kEnd>, 16},     {Big5<kName>, 30},    {GetSexBig5, 2},       {GetNationBig5, 18},
    {Big5<kBirth>, 16},  {Big5<kAddress>, 70}, {Big5<kIdNumber>, 36}, {Big5<kAuthority>, 30},
    {Big5<kStart>, 16},  {Big5<kEnd>, 16},
};

void CheckAccessors(const ReaderContext& context) {
    for (const Checked& c : kAccessors) {
        std::vector<char> out(c.width + 1 + kGuardBytes, 0);
        std::memset(out.data() + c.width + 1, kGuard, kGuardBytes);
        int len = -1;
        c.accessor(context, out.data(), &len);
        for (size_t i = c.width + 1; i < out.size(); ++i) {
            if (static_cast<unsigned char>(out[i]) != kGuard) std::abort();
        }
        if (len < 0 || static_cast<size_t>(len) > c.width) std::abort();
    }
    std::vector<unsigned char> print(kFingerprintRecordBytes);
    int printLength = -1;
    GetFingerprint(context, print.data(), &printLength);
    if (printLength < 0 || printLength > static_cast<int>(kFingerprintRecordBytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kTextRecordBytes + kLengthsBytes + 1) return 0;
    static SimulatedLibrary* lib = new SimulatedLibrary;  // one output folder for the whole run
    lib->context.state = ConnectionState{};
    lib->context.card = CardFields{};
    lib->context.fingerprint = FingerprintStore{};
    lib->context.decodePhoto = DecodeCardPhoto;
    standin::SimulatedReader& sim = lib->reader.sim;
    sim.Reset();
    sim.SetText(data);
    const uint8_t* lengths = data + kTextRecordBytes;
    sim.SetReportedLengths(Read32(lengths), Read32(lengths + 4), Read32(lengths + 8));
    const uint8_t mode = data[kTextRecordBytes + kLengthsBytes];
    const uint8_t* photoInput = data + kTextRecordBytes + kLengthsBytes + 1;
    const size_t photoInputBytes = std::min(size - kTextRecordBytes - kLengthsBytes - 1, kPhotoInputBytes);
    uint8_t photo[kPhotoRecordBytes];
    FuzzInputToRecord(photoInput, photoInputBytes, photo);
    sim.SetPhoto(photo);
    const uint8_t* print = photoInput + photoInputBytes;
    sim.SetFingerprint(print, static_cast<size_t>(data + size - print));
    sim.SetSpill(mode & 0x80 ? 3000 : 0);
    lib->host.getBmpAnswer = mode & 0x40 ? std::optional<int>(mode & 1) : std::nullopt;

    InitComm(lib->context, 1001);
    Authenticate(lib->context);
    if (mode & 2) {
        ReadFingerprintContent(lib->context);
    } else {
        ReadContent(lib->context, mode & 4 ? 1 : 0);
    }
    // The photo's image is written whole or not at all.
    if (lib->host.Exists("zp.bmp") && lib->host.Contents("zp.bmp").size() != kPhotoBmpBytes) std::abort();
    CheckAccessors(lib->context);
    std::vector<unsigned char> out(kFingerprintRecordBytes);
    unsigned outLength = 0;
    ReadFingerprintMessage(lib->context, out.data(), &outLength);
    if (outLength > kFingerprintRecordBytes) std::abort();
    return 0;
}
