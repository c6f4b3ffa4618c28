// Module replies that cannot be trusted, over every command row and the raw frame
// exchange. The input: a row selector, six parameter bytes, the out buffer's
// capacity, a link status byte, then the bytes the link delivers to the reply read.
// The outs sit between guard bytes that must never change, and a failed or refused
// exchange must leave every out as it was.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "module_command_set.h"
#include "module_command_table.h"

namespace {

using namespace kestrane;

class ReplayedLink final : public ScannerLink {
public:
    ReplayedLink(std::uint8_t status, std::span<const std::uint8_t> reply)
        : ScannerLink(LinkUsbDisk, 128), status_(status), reply_(reply) {}

    TransferResult Write(std::span<const std::uint8_t> bytes) override {
        // Bit 0 of the status fails the write, yet the full byte count is still reported, so a
        // caller has to look at the status and not only at the count.
        return {(status_ & 1) ? TransferStatus::Failed : TransferStatus::Good, bytes.size()};
    }

    TransferResult Read(std::span<std::uint8_t> buffer) override {
        // Bit 1 gives a default result and leaves the buffer as it was.
        if (status_ & 2) return {};
        const std::size_t n = std::min(buffer.size(), reply_.size());
        std::copy_n(reply_.begin(), n, buffer.begin());
        // Bit 2 makes the link claim more than it delivered: a 100-byte reply read into a 12-byte
        // buffer copies 12 and reports 100. A caller that used the count as a length would run
        // past its buffer.
        return {TransferStatus::Good, (status_ & 4) ? reply_.size() : n};
    }

    void Pause(std::uint32_t) override {}

private:
    std::uint8_t status_;
    std::span<const std::uint8_t> reply_;
};

constexpr std::uint8_t kGuard = 0x5A;
constexpr std::size_t kGuardBytes = 16;
constexpr std::size_t kLargestCapacity = 400;
constexpr int kUntouched = -77;

// Each out starts with a value that shows whether it was written. The storage is 16 + 400 + 16
// bytes, all guard, and Buffer hands out a span starting behind the first 16.
struct Outs {
    std::array<std::uint8_t, kGuardBytes + kLargestCapacity + kGuardBytes> storage;
    std::array<int, 2> words{kUntouched, kUntouched};
    std::size_t length = 12345;

    Outs() { storage.fill(kGuard); }
    std::span<std::uint8_t> Buffer(std::size_t capacity) { return {storage.data() + kGuardBytes, capacity}; }
    bool Untouched() const {
        return words[0] == kUntouched && words[1] == kUntouched && length == 12345 &&
               std::all_of(storage.begin(), storage.end(), [](std::uint8_t b) { return b == kGuard; });
    }
};

// Aborts directly, since an assert would disappear in a build with NDEBUG.
void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nine bytes are the selector, six parameters, the capacity and the status. The reply behind
    // them may be empty.
    if (size < 9) return 0;
    const auto rows = module::CommandRows();
    // The extra value, one past the last row, selects the raw frame exchange.
    const std::size_t rowIndex = data[0] % (rows.size() + 1);
    // Doubling lets one byte reach large buffers: 150 gives 300, and anything from 200 up gives
    // 400.
    const std::size_t capacity = std::min<std::size_t>(data[7] * 2, kLargestCapacity);
    ReplayedLink link(data[8], {data + 9, size - 9});
    Outs outs;
    const std::span<std::uint8_t> buffer = outs.Buffer(capacity);

    if (rowIndex == rows.size()) {
        std::array<std::uint8_t, 13> frame{0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,
                                           0x00, 0x04, 0x02, 0x01, 0x00, 0x08};
        std::size_t length = 12345;
        const ModuleResult result = ExchangeRawFrame(&link, frame, buffer, length, (data[1] & 1) != 0);
        Check(result >= -3 && result <= 255);
        // A failed raw exchange must set its length to 0, unlike the commands below, which must
        // leave theirs alone. The length passed here is the local one, so Untouched still finds
        // 12345 in outs.
        if (result != kModuleOk) Check(length == 0 && outs.Untouched());
        Check(std::all_of(outs.storage.begin() + kGuardBytes + capacity, outs.storage.end(),
                          [](std::uint8_t b) { return b == kGuard; }));
        return 0;
    }

    const module::CommandRow& row = rows[rowIndex];
    const std::array<std::uint8_t, 32> bytesIn{};
    module::CommandArgs args;
    // A signed high byte and an unsigned low byte cover -32768 to 32767, so negative parameters
    // are tried too: 0xFF and 0xFE give -256 + 254 = -2.
    for (std::size_t i = 0; i < 3; ++i)
        args.values[i] = static_cast<std::int8_t>(data[1 + 2 * i]) * 256 + data[2 + 2 * i];
    args.bytesIn = bytesIn.data();
    args.words = {&outs.words[0], &outs.words[1]};
    // The fixed outs get their own size, the others what the input says.
    args.bytesOut =
        row.bufferOut == module::BufferOut::Fixed ? outs.Buffer(row.code == 0x0F ? 16 : 32) : buffer;
    args.dataLength = &outs.length;

    const ModuleResult result = module::RunCommand(row, &link, kModuleAddress, args);
    Check(result >= kModuleRefused && result <= 255);
    if (result < 0) Check(outs.Untouched());
    const bool buffersUntouched =
        std::all_of(outs.storage.begin(), outs.storage.end(), [](std::uint8_t b) { return b == kGuard; });
    // A positive result is held to less than a negative one: the buffer and the length must be
    // unchanged, but the two words are not checked.
    if (result != kModuleOk) Check(buffersUntouched && outs.length == 12345);
    // This is the size of the span handed to the command, not a count of bytes stored. Everything
    // outside that span must still hold the guard value.
    const std::size_t written = args.bytesOut.size();
    Check(std::all_of(outs.storage.begin(), outs.storage.begin() + kGuardBytes,
                      [](std::uint8_t b) { return b == kGuard; }));
    Check(std::all_of(outs.storage.begin() + kGuardBytes + written, outs.storage.end(),
                      [](std::uint8_t b) { return b == kGuard; }));
    return 0;
}
