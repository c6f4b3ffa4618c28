// The module behind the scanner's SCSI pass-through: a write request (0x86)
// carries the host's bytes to it, a read request (0x85) brings back at most the
// rest of its current answer; a read with nothing to bring does not complete.
#pragma once

#include <memory>

#include "module_answers.h"
#include "sim_responders.h"

namespace kestrane::sim {

class ModuleScsi final : public ScsiResponder {
public:
    explicit ModuleScsi(std::shared_ptr<FingerprintModule> module) : answers_(std::move(module)) {}

    ScsiAnswer Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) override;
    FingerprintModule& module() const { return answers_.module(); }

private:
    PacketAnswers answers_;
};

}  // namespace kestrane::sim
