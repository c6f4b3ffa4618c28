// The module behind the vendor pipe driver. The driver checks every control
// request (type 0 or 1, the fixed 2 at byte 6 and 1 at byte 8, zeros in every
// byte not listed) against the transfers that follow it: a type 0 request
// announces one write of a whole frame of exactly its length, a type 1 request
// reads or writes in one direction, in pieces that add up to its length (the
// 16-bit field holds the low bits of a longer one; pieces of a split transfer
// may fall short of it by less than one byte per piece). Transfers that break
// the rule are refused or, for the sum, found when the next request comes and
// by Violations(); all are recorded. The control request,
// the writes and the reads can each be made to fail a number of times.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module_answers.h"
#include "sim_line_devices.h"

namespace kestrane::sim {

class ModulePipeDriver final : public SimPipeDevice {
public:
    explicit ModulePipeDriver(std::shared_ptr<FingerprintModule> module) : answers_(std::move(module)) {}

    bool Control(const PipeControlBytes& request) override;
    bool Write(std::span<const std::uint8_t> bytes, std::uint32_t& transferred) override;
    bool Read(std::span<std::uint8_t> buffer, std::uint32_t& transferred) override;

    FingerprintModule& module() const { return answers_.module(); }
    void FailControls(int times) { controlFailures_ = times; }
    void FailWrites(int times) { writeFailures_ = times; }
    void FailReads(int times) { readFailures_ = times; }

    // One transfer that went through: its direction, its size and the control
    // request (type, length) that announced it.
    struct Transfer {
        bool write = false;
        std::size_t size = 0;
        std::uint8_t type = 0;
        std::uint16_t announced = 0;
    };
    const std::vector<Transfer>& Transfers() const { return transfers_; }
    // What broke the rules so far, the transfers under the last control request included.
    std::vector<std::string> Violations() const;
    int WriteAttempts() const { return writeAttempts_; }
    int ReadAttempts() const { return readAttempts_; }

private:
    struct Announcement {
        std::uint8_t type = 0;
        std::uint16_t length = 0;
        std::size_t moved = 0;
        int pieces = 0;
        bool failed = false;
        std::optional<bool> write;
    };

    static std::optional<std::string> CheckSum(const Announcement& announcement);
    bool Admit(bool write, std::span<const std::uint8_t> bytes, std::size_t size);
    void Moved(bool write, std::size_t size);
    bool Failed();
    static bool Strike(int& failures);

    PacketAnswers answers_;
    std::optional<Announcement> announced_;
    int controlFailures_ = 0;
    int writeFailures_ = 0;
    int readFailures_ = 0;
    int writeAttempts_ = 0;
    int readAttempts_ = 0;
    std::vector<Transfer> transfers_;
    std::vector<std::string> violations_;
};

}  // namespace kestrane::sim
