// The module's answers as a packet transport hands them out: one read takes at
// most the rest of the current answer, as a bulk transfer ends with its packet.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "fingerprint_module.h"

namespace kestrane::sim {

class PacketAnswers {
public:
    explicit PacketAnswers(std::shared_ptr<FingerprintModule> module) : module_(std::move(module)) {}

    FingerprintModule& module() const { return *module_; }
    // The bytes of one read into `buffer`; none when nothing is there to read.
    std::optional<std::size_t> Deliver(std::span<std::uint8_t> buffer);

private:
    std::shared_ptr<FingerprintModule> module_;
    std::vector<std::uint8_t> current_;
    std::size_t at_ = 0;
    bool endless_ = false;
};

}  // namespace kestrane::sim
