/*
 * Serves the module over SCSI pass-through by the first CDB byte: writes feed the module raw, and
 * reads draw on the answers it then has.
 */
#include "module_scsi.h"

#include "usb_disk_protocol.h"

namespace kestrane::sim {

ScsiAnswer ModuleScsi::Respond(const PassThroughRequest& request, std::span<const std::uint8_t> dataOut) {
    switch (request.cdb[0]) {
        case CdbWriteData:
            answers_.module().Feed(dataOut, DataCarriage::Raw);
            return ScsiAnswer::Good();
        case CdbReadData: {
            // Sized to the whole request for Deliver, then cut to the count it reports.
            std::vector<std::uint8_t> data(request.transferLength);
            const auto n = answers_.Deliver(data);
            if (!n) return ScsiAnswer::Failed();
            data.resize(*n);
            return ScsiAnswer::Good(std::move(data));
        }
        default:
            return ScsiAnswer::CheckCondition();
    }
}

}  // namespace kestrane::sim
