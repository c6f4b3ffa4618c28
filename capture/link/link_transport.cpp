#include "link_transport.h"

#include <limits>

#include "scsi_transport.h"

namespace kestrane {

bool LinkTransport::Write(std::span<const uint8_t> bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    return ScsiWrite(link_, bytes.data(), static_cast<std::uint32_t>(bytes.size())) == 0;
}

bool LinkTransport::Read(std::span<uint8_t> buffer, size_t& delivered) {
    if (buffer.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
    if (ScsiRead(link_, buffer.data(), length) != 0) return false;
    delivered = length;
    return true;
}

}  // namespace kestrane
