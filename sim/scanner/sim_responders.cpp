#include "sim_responders.h"

#include "usb_disk_protocol.h"

namespace kestrane::sim {

SimScanner::SimScanner(std::array<std::uint8_t, 2> identity) : identity_(identity) {}

ScsiAnswer SimScanner::Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) {
    switch (request.cdb[0]) {
        case CdbIdentify:
            return ScsiAnswer::Good({identity_.begin(), identity_.end()});
        case CdbWriteData:
        case CdbReadData:
            return data_ ? data_->Respond(request, dataOut) : ScsiAnswer::CheckCondition();
        default:
            return ScsiAnswer::CheckCondition();
    }
}

ScsiAnswer ScriptedResponder::Respond(const PassThroughRequest&, std::span<const std::uint8_t>) {
    if (answers_.empty()) return ScsiAnswer::CheckCondition();
    ScsiAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

}  // namespace kestrane::sim
