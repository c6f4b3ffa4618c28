// The identity probe of a candidate drive, and the raw requests on an open
// link with the link layer's results: 0 for success, 1 for failure or no link.
// A request that the device ends with a status other than GOOD has failed.
#pragma once

#include <cstdint>

#include "scanner_link.h"

namespace kestrane {

// 0 when the drive answers CdbIdentify with ScannerIdentity; 1 when it does
// not or the request fails; -1 for kInvalidDevice.
int ProbeScanner(ScannerPlatform& platform, DeviceHandle device);

// Sends n bytes in one write request.
int ScsiWrite(ScannerLink* link, const std::uint8_t* data, std::uint32_t n);
// Reads up to length bytes in one read request; length then holds the bytes
// that arrived (never more than asked).
int ScsiRead(ScannerLink* link, std::uint8_t* buffer, std::uint32_t& length);
// Two writes of n/2 bytes each (with an odd n the last byte is not sent).
int ScsiWriteHalves(ScannerLink* link, const std::uint8_t* data, std::uint32_t n);
// Two reads that together ask for n bytes, the second behind what the first delivered.
int ScsiReadHalves(ScannerLink* link, std::uint8_t* buffer, std::uint32_t n);

}  // namespace kestrane
