/*
 * Decodes each fuzz input twice through one work state and aborts unless both runs agree on the
 * result, the printed text and, when the result is 1, every output byte. A result of 0 must leave
 * the first buffer exactly as it was filled.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_record.h"
#include "photo_decoder.h"

namespace {

class RecordingConsole final : public card_photo::PhotoConsole {
public:
    void Print(std::string_view text) override { printed.append(text); }
    std::string printed;
};

constexpr uint8_t kUntouched = 0x5A;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept across inputs and not reset here, so a decode that depends on leftovers can show up as
    // a difference.
    static auto* state = new card_photo::PhotoWorkState();
    static uint8_t record[kCardPhotoRecordSize];
    static uint8_t first[kCardPhotoBmpSize];
    static uint8_t second[kCardPhotoBmpSize];
    FuzzInputToRecord(data, size, record);

    std::memset(first, kUntouched, sizeof first);
    RecordingConsole first_console;
    const int32_t first_result = card_photo::DecodeCardPhotoWith(*state, record, first, first_console);
    Check(first_result == 0 || first_result == 1);
    if (first_result == 0) {
        for (uint8_t b : first) Check(b == kUntouched);
    }

    // The complement, 0xA5 against 0x5A: a byte that a successful decode leaves unwritten differs
    // between the buffers and fails the memcmp.
    std::memset(second, ~kUntouched & 0xFF, sizeof second);
    RecordingConsole second_console;
    const int32_t second_result = card_photo::DecodeCardPhotoWith(*state, record, second, second_console);
    Check(second_result == first_result);
    Check(second_console.printed == first_console.printed);
    if (first_result == 1) Check(std::memcmp(first, second, sizeof first) == 0);
    return 0;
}
