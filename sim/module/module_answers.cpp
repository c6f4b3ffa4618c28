#include "module_answers.h"

#include <algorithm>

namespace kestrane::sim {

std::optional<std::size_t> PacketAnswers::Deliver(std::span<std::uint8_t> buffer) {
    // A missing answer (no bytes) is read as nothing, and the next answer waits behind it.
    while (at_ >= current_.size()) {
        auto answer = module_->TakeAnswer();
        if (!answer) break;
        current_ = std::move(answer->bytes);
        at_ = 0;
        endless_ = endless_ || answer->endless;
        if (current_.empty()) return std::nullopt;
    }
    if (at_ >= current_.size()) {
        if (!endless_) return std::nullopt;
        std::fill(buffer.begin(), buffer.end(), kEndlessFiller);
        return buffer.size();
    }
    const std::size_t n = std::min(buffer.size(), current_.size() - at_);
    std::copy_n(current_.begin() + static_cast<std::ptrdiff_t>(at_), n, buffer.begin());
    at_ += n;
    return n;
}

}  // namespace kestrane::sim
