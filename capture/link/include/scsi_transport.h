// Vendor SCSI commands on an open USB-disk link. Results as the link layer
// reports them: 0 for success, 1 for failure or no link.
#pragma once

#include <cstdint>

#include "scanner_link.h"

namespace kestrane {

// 0 when the drive answers CdbIdentify with ScannerIdentity; 1 when it does
// not or the request fails; -1 for kInvalidDevice.
int ProbeScanner(ScannerPlatform& platform, DeviceHandle device);

// Sends n bytes with CdbWriteData.
int ScsiWrite(ScannerLink* link, const std::uint8_t* data, std::uint32_t n);
// Reads up to length bytes with CdbReadData; length then holds the bytes that
// arrived (never more than asked).
int ScsiRead(ScannerLink* link, std::uint8_t* buffer, std::uint32_t& length);
// Two writes of n/2 bytes each (with an odd n the last byte is not sent).
int ScsiWriteHalves(ScannerLink* link, const std::uint8_t* data, std::uint32_t n);
// Two reads that together ask for n bytes, the second behind what the first delivered.
int ScsiReadHalves(ScannerLink* link, std::uint8_t* buffer, std::uint32_t n);

}  // namespace kestrane
