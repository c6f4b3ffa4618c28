#include <algorithm>
#include <array>
#include <vector>

#include "data_phase.h"
#include "module_transfers.h"

namespace kestrane {
namespace {

constexpr std::uint8_t kUpImageCode = 0x0A;
constexpr std::uint8_t kDownImageCode = 0x0B;
constexpr std::size_t kRowBytes = module::kModuleImageWidth;
constexpr std::size_t kRows = module::kModuleImageHeight;
// The pause after each serial data packet: longer for packets above this size.
constexpr std::int32_t kShortPacketLimit = 128;
constexpr std::uint32_t kLongPacketPauseMs = 20;
constexpr std::uint32_t kShortPacketPauseMs = 8;

// Two pixels a byte become one each, working from the end so that no packed
// byte is overwritten before it is read.
void ExpandInPlace(std::uint8_t* image) {
    for (std::size_t i = kPackedImageBytes; i-- > 0;) {
        const std::uint8_t packed = image[i];
        image[2 * i] = static_cast<std::uint8_t>((packed >> 4) * 16);
        image[2 * i + 1] = static_cast<std::uint8_t>((packed & 0x0F) * 16);
    }
}

void PackInPlace(std::vector<std::uint8_t>& image) {
    for (std::size_t i = 0; i < kPackedImageBytes; ++i) {
        image[i] = static_cast<std::uint8_t>((image[2 * i] / 16) * 16 + image[2 * i + 1] / 16);
    }
}

void TurnOver(const std::uint8_t* image, std::vector<std::uint8_t>& work) {
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::uint8_t* from = image + (kRows - 1 - row) * kRowBytes;
        std::copy_n(from, kRowBytes, work.begin() + static_cast<std::ptrdiff_t>(row * kRowBytes));
    }
}

ModuleResult SendImageCommand(ScannerLink* link, std::uint32_t address, std::uint8_t code) {
    const std::array<std::uint8_t, 1> payload{code};
    return module::SendCommand(link, address, payload) ? kModuleOk : kModuleNotSent;
}

}  // namespace

ModuleResult CmdUpImage(ScannerLink* link, std::uint32_t address, std::uint8_t* image, int* outLength) {
    if (image == nullptr) return kModuleNotSent;
    std::fill_n(image, module::kModuleImageBytes, std::uint8_t{0});
    if (outLength != nullptr) *outLength = 0;
    if (const ModuleResult sent = SendImageCommand(link, address, kUpImageCode); sent != kModuleOk)
        return sent;
    const std::span<std::uint8_t> pixels(image, module::kModuleImageBytes);
    if (link->kind() != LinkSerial) {
        if (outLength != nullptr) *outLength = static_cast<int>(module::kModuleImageBytes);
        return module::RawReadImage(*link, pixels);
    }
    auto* serial = dynamic_cast<SerialLink*>(link);
    if (serial == nullptr) return kModuleNotSent;
    const ModuleResult ack = module::ReceiveAck(*serial);
    if (ack != kModuleOk) return ack;
    const module::DataReceived received = module::ReceiveDataPackets(*serial, pixels.first(kPackedImageBytes),
                                                                     module::DataLoop{false, kModuleNoReply});
    ExpandInPlace(image);
    if (outLength != nullptr) *outLength = static_cast<int>(2 * received.stored);
    return received.result;
}

ModuleResult CmdDownImage(ScannerLink* link, std::uint32_t address, const std::uint8_t* image, int length) {
    if (image == nullptr) return kModuleNoReply;
    if (length < static_cast<int>(module::kModuleImageBytes)) return kModuleRefused;
    const bool serial = link != nullptr && link->kind() == LinkSerial;
    if (serial && !module::CarriesDataPackets(*link)) return kModuleRefused;
    std::vector<std::uint8_t> work;
    if (!module::AllocateZeroed(work, module::kModuleImageBytes)) return kNoMemory;
    if (const ModuleResult sent = SendImageCommand(link, address, kDownImageCode); sent != kModuleOk)
        return sent;
    if (!serial) {
        TurnOver(image, work);
        return module::RawWriteImage(*link, work);
    }
    const ModuleResult ack = module::ReceiveAck(*link);
    if (ack != kModuleOk) return ack;
    TurnOver(image, work);
    PackInPlace(work);
    const std::size_t packed = std::min<std::size_t>(static_cast<std::size_t>(length) / 2, kPackedImageBytes);
    const std::uint32_t pause =
        link->packetSize() > kShortPacketLimit ? kLongPacketPauseMs : kShortPacketPauseMs;
    return module::SendDataPackets(*link, address, std::span<const std::uint8_t>(work).first(packed),
                                   [link, pause](std::size_t) {
                                       link->Pause(pause);
                                       return kModuleOk;
                                   });
}

}  // namespace kestrane
