// What simulated devices answer to one pass-through request.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "scanner_platform.h"

namespace kestrane::sim {

inline constexpr std::uint8_t kCheckCondition = 0x02;

struct ScsiAnswer {
    bool completed = true;
    std::uint8_t status = 0;
    // Data-in bytes; the world delivers at most the request's transfer length.
    std::vector<std::uint8_t> data;
    // The transfer length the request reports; by default the bytes delivered.
    std::optional<std::uint32_t> reportedLength;

    static ScsiAnswer Good(std::vector<std::uint8_t> data = {}) {
        return {true, 0, std::move(data), std::nullopt};
    }
    static ScsiAnswer CheckCondition() { return {true, kCheckCondition, {}, 0u}; }
    // The request does not complete at all.
    static ScsiAnswer Failed() { return {false, 0, {}, std::nullopt}; }
};

class ScsiResponder {
public:
    virtual ~ScsiResponder() = default;
    // dataOut holds the bytes of a data-out request, empty for data-in.
    virtual ScsiAnswer Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) = 0;
};

// A disk that is no scanner: every vendor command is an illegal request.
class ForeignDisk final : public ScsiResponder {
public:
    ScsiAnswer Respond(const PassThroughRequest&, std::span<const std::uint8_t>) override {
        return ScsiAnswer::CheckCondition();
    }
};

// The scanner: answers the identity command itself and hands the write and
// read commands (0x86, 0x85) that carry its packets to a pluggable
// responder; without one they are refused.
class SimScanner final : public ScsiResponder {
public:
    explicit SimScanner(std::array<std::uint8_t, 2> identity);

    void SetIdentity(std::array<std::uint8_t, 2> identity) { identity_ = identity; }
    void SetDataResponder(std::shared_ptr<ScsiResponder> responder) { data_ = std::move(responder); }

    ScsiAnswer Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) override;

private:
    std::array<std::uint8_t, 2> identity_;
    std::shared_ptr<ScsiResponder> data_;
};

// Answers from a queue, one per request; an empty queue refuses.
class ScriptedResponder final : public ScsiResponder {
public:
    void Push(ScsiAnswer answer) { answers_.push_back(std::move(answer)); }
    ScsiAnswer Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) override;

private:
    std::deque<ScsiAnswer> answers_;
};

}  // namespace kestrane::sim
