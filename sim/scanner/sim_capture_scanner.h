// The scanner's capture side: every frame the host writes (0x86) is parsed
// strictly and answered on the reads (0x85) that follow it: the trigger and
// the vendor commands with an acknowledgement, the image command with the
// sensor bytes in two halves, a description page command with its 700 bytes.
// Faults of the replies and of the halves are set up front; a hook runs inside
// every accepted command, so a test can call into the library from there.
// Frames that are no capture command go to the fingerprint module behind the
// scanner when one is set (sim/module), and the reads after them bring its answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "device_frames.h"
#include "sim_responders.h"

namespace kestrane::sim {

// How an acknowledgement goes wrong.
enum class AckFault {
    None,
    NoReply,        // the read after the command fails
    WrongPacketId,  // a PidData packet in place of PidReply
    BadSum,         // the last sum byte is off by one
    LenOutOfRange,  // LEN claims a frame above 350 bytes
    NoCode,         // LEN 2: a reply without a confirmation code
};

// How one of the two reads of an image or description page goes wrong.
enum class BulkFault {
    None,
    FirstHalfFails,
    SecondHalfFails,
    FirstHalfShort,   // one byte less than asked
    SecondHalfShort,  // one byte less than asked
};

struct AcceptedCommand {
    std::uint8_t command = 0;
    std::uint8_t parameter = 0;
};

class CaptureScanner final : public ScsiResponder {
public:
    // The 92160 bytes that the image command delivers: the sensor image as
    // rows of 257 bytes, then whatever the sensor leaves behind.
    static constexpr std::size_t kSensorBytes = kImageReadBytes;

    void SetSensorImage(std::vector<std::uint8_t> bytes);
    // The 1024 bytes whose 256-byte pages the description commands deliver.
    void SetDescription(std::vector<std::uint8_t> bytes);
    void SetAckCode(std::uint8_t code) { ackCode_ = code; }
    void SetAckFault(AckFault fault) { ackFault_ = fault; }
    void SetBulkFault(std::uint8_t command, BulkFault fault) { bulkFaults_[command] = fault; }
    // Runs inside the write request of every accepted command, before the
    // scanner prepares its answer.
    void SetCommandHook(std::function<void(const AcceptedCommand&)> hook) { hook_ = std::move(hook); }
    void SetModule(std::shared_ptr<ScsiResponder> module) { module_ = std::move(module); }

    const std::vector<AcceptedCommand>& Commands() const { return commands_; }
    int RejectedFrames() const { return rejected_; }

    ScsiAnswer Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) override;

private:
    ScsiAnswer Accept(const PassThroughRequest& request, std::span<const std::uint8_t> written);
    ScsiAnswer Deliver(std::uint32_t asked);
    std::vector<std::uint8_t> AckFrame() const;
    std::vector<std::uint8_t> DescriptionTransfer(std::uint8_t page) const;

    std::vector<std::uint8_t> sensor_ = std::vector<std::uint8_t>(kSensorBytes, 0);
    std::vector<std::uint8_t> description_ = std::vector<std::uint8_t>(kDeviceDescBytes, 0);
    std::uint8_t ackCode_ = 0;
    AckFault ackFault_ = AckFault::None;
    std::map<std::uint8_t, BulkFault> bulkFaults_;
    std::function<void(const AcceptedCommand&)> hook_;
    std::shared_ptr<ScsiResponder> module_;
    bool moduleAnswers_ = false;  // the reads go to the module until the next capture command

    // The answer to the last command, handed out over the following reads.
    std::vector<std::uint8_t> pending_;
    std::size_t pendingAt_ = 0;
    int pendingReads_ = 0;
    BulkFault pendingFault_ = BulkFault::None;
    bool pendingIsAck_ = false;

    std::vector<AcceptedCommand> commands_;
    int rejected_ = 0;
};

}  // namespace kestrane::sim
