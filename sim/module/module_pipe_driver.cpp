/*
 * Plays the pipe driver and checks how the host uses it. Control announces a type and a length,
 * and the reads and writes after it are measured against that announcement until the next one
 * replaces it. Writes feed the module raw, and reads drain its answers. Breaches are gathered as
 * text for Violations.
 */
#include "module_pipe_driver.h"

namespace kestrane::sim {
namespace {

// The bytes of the control request that carry a value: type, length, the fixed 2 and 1.
bool IsListedByte(std::size_t at) { return at == 0 || at == 2 || at == 3 || at == 6 || at == 8; }

bool IsWholeFrame(std::span<const std::uint8_t> bytes) {
    // The smallest frame is 9 header bytes and 2 sum bytes. The sum itself is not checked here.
    if (bytes.size() < 11 || bytes[0] != 0xEF || bytes[1] != 0x01) return false;
    return ((std::size_t{bytes[7]} << 8) | bytes[8]) + 9 == bytes.size();
}

}  // namespace

// Uses up one planned failure, if any are left.
bool ModulePipeDriver::Strike(int& failures) {
    if (failures <= 0) return false;
    --failures;
    return true;
}

bool ModulePipeDriver::Control(const PipeControlBytes& request) {
    // A planned failure leaves the earlier announcement in force.
    if (Strike(controlFailures_)) return false;
    // Breaches from here on are noted, but the request still succeeds.
    if (request[0] > 1) violations_.push_back("control request of type " + std::to_string(request[0]));
    if (request[6] != 2 || request[8] != 1) violations_.push_back("control request without its fixed bytes");
    for (std::size_t at = 0; at < request.size(); ++at) {
        if (!IsListedByte(at) && request[at] != 0) {
            violations_.push_back("control request byte " + std::to_string(at) + " not zero");
            break;
        }
    }
    // The old announcement is settled now, as its totals are lost once it is replaced.
    if (announced_) {
        if (auto broken = CheckSum(*announced_)) violations_.push_back(*broken);
    }
    announced_ =
        Announcement{request[0], static_cast<std::uint16_t>(request[2] | (request[3] << 8)), 0, 0, false, {}};
    return true;
}

bool ModulePipeDriver::Admit(bool write, std::span<const std::uint8_t> bytes, std::size_t size) {
    const auto refuse = [this](const std::string& why) {
        violations_.push_back(why);
        return false;
    };
    if (!announced_) return refuse(write ? "write not announced" : "read not announced");
    Announcement& a = *announced_;
    if (a.write && *a.write != write) return refuse("reads and writes under one control request");
    // The first transfer fixes the direction for the whole announcement.
    a.write = write;
    // Type 0 allows one write holding exactly one frame of the announced length. Other types may
    // be split into several transfers.
    if (a.type == 0) {
        if (a.pieces != 0) return refuse("second transfer under a packet request");
        if (!write) return refuse("read under a packet request");
        if (size != a.length || !IsWholeFrame(bytes)) return refuse("packet request not one whole frame");
    }
    return true;
}

bool ModulePipeDriver::Failed() {
    announced_->failed = true;
    return false;
}

void ModulePipeDriver::Moved(bool write, std::size_t size) {
    transfers_.push_back({write, size, announced_->type, announced_->length});
    announced_->moved += size;
    ++announced_->pieces;
}

std::optional<std::string> ModulePipeDriver::CheckSum(const Announcement& a) {
    // A request whose transfers failed, or that none followed, is not held to its length.
    if (a.failed || a.pieces == 0) return std::nullopt;
    // The length field has 16 bits, so totals compare modulo 65536: 73728 bytes moved match an
    // announced 8192. The announced length may exceed the total by less than one byte per
    // transfer, while any excess moved wraps to a large shortfall.
    const std::size_t shortfall = (a.length - a.moved) & 0xFFFF;
    if (shortfall >= static_cast<std::size_t>(a.pieces)) {
        return "transfers of " + std::to_string(a.moved) + " bytes under a request of " +
               std::to_string(a.length);
    }
    return std::nullopt;
}

std::vector<std::string> ModulePipeDriver::Violations() const {
    std::vector<std::string> all = violations_;
    if (announced_) {
        // Added to the copy only, so asking twice does not record the breach twice.
        if (auto broken = CheckSum(*announced_)) all.push_back(*broken);
    }
    return all;
}

bool ModulePipeDriver::Write(std::span<const std::uint8_t> bytes, std::uint32_t& transferred) {
    ++writeAttempts_;
    transferred = 0;
    // Admission comes first, so a refused write does not use up a planned failure.
    if (!Admit(true, bytes, bytes.size())) return false;
    if (Strike(writeFailures_)) return Failed();
    Moved(true, bytes.size());
    answers_.module().Feed(bytes, DataCarriage::Raw);
    transferred = static_cast<std::uint32_t>(bytes.size());
    return true;
}

bool ModulePipeDriver::Read(std::span<std::uint8_t> buffer, std::uint32_t& transferred) {
    ++readAttempts_;
    transferred = 0;
    if (!Admit(false, {}, buffer.size())) return false;
    if (Strike(readFailures_)) return Failed();
    // Nothing to read: the bulk read times out in the driver.
    const auto n = answers_.Deliver(buffer);
    if (!n) return Failed();
    // The size asked for is counted, not the bytes delivered, so a short answer still fulfils the
    // announcement.
    Moved(false, buffer.size());
    transferred = static_cast<std::uint32_t>(*n);
    return true;
}

}  // namespace kestrane::sim
