// The fingerprint module's command set over a scanner link of any kind. It is an
// internal interface of the capture library: no export reaches it. A caller opens
// its link with AutoDetectLink (or OpenLink), passes it with the module address to
// every command, closes it with CloseLink, and turns results into texts with
// ModuleErrorText.
//
// Every command is one PidCommand packet out and one PidReply packet in. Numeric
// parameters go out big-endian, one-byte parameters as the argument's low byte; the
// reply's 16-bit fields are read big-endian from the data behind the confirmation
// code (zeros when the reply is too short to hold them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "scanner_link.h"
#include "scanner_platform.h"

namespace kestrane {

// 0 success; 1 to 255 the module's confirmation code as it sent it; negative values
// are the library's own failures.
using ModuleResult = std::int32_t;
inline constexpr ModuleResult kModuleOk = 0;
// Nothing was sent: no link, a failed send, or a missing buffer where a command says so.
inline constexpr ModuleResult kModuleNotSent = -1;
// No reply arrived (also the missing out buffer of CmdRead0F).
inline constexpr ModuleResult kModuleNoReply = -2;
// The reply was no PidReply packet or carried no confirmation code.
inline constexpr ModuleResult kModuleBadReply = -3;
// A parameter or a required out pointer was refused before anything was sent.
inline constexpr ModuleResult kModuleRefused = -4;

using ModuleBytes4 = std::array<std::uint8_t, 4>;
using ModuleBytes16 = std::array<std::uint8_t, 16>;
using ModuleBytes32 = std::array<std::uint8_t, 32>;

// 16-bit reply fields go to int outs: written whenever a reply packet with a
// confirmation code arrived, whatever the code; left alone on a negative result.
// Buffer outs are written only when the code is 0.

// Waits up to 160 s for a finger on the sensor.
ModuleResult CmdGetImage(ScannerLink* link, std::uint32_t address);
ModuleResult CmdGenChar(ScannerLink* link, std::uint32_t address, int bufferId);
ModuleResult CmdMatch(ScannerLink* link, std::uint32_t address, int* score = nullptr);
// Buffer 1 to 3, first page and page count not negative, `page` required (else -4).
ModuleResult CmdSearch(ScannerLink* link, std::uint32_t address, int bufferId, int firstPage, int pageCount,
                       int* page, int* score = nullptr);
ModuleResult CmdSearchAlt(ScannerLink* link, std::uint32_t address, int bufferId, int firstPage,
                          int pageCount, int* page, int* score = nullptr);
ModuleResult CmdRegModel(ScannerLink* link, std::uint32_t address);
// Buffer from 1, page not negative (else -4).
ModuleResult CmdStore(ScannerLink* link, std::uint32_t address, int bufferId, int page);
ModuleResult CmdLoadChar(ScannerLink* link, std::uint32_t address, int bufferId, int page);
// First page not negative, count from 1 (else -4).
ModuleResult CmdDeleteChar(ScannerLink* link, std::uint32_t address, int firstPage, int count);
ModuleResult CmdEmpty(ScannerLink* link, std::uint32_t address);
// Register 6 sets the module's data packet size to 32 << value, and on code 0 the
// link's packet size with it; a value whose size does not fit (above 25) is refused
// with -4 before sending.
ModuleResult CmdWriteReg(ScannerLink* link, std::uint32_t address, int reg, int value);
ModuleResult WriteReg4(ScannerLink* link, std::uint32_t address, int value);
ModuleResult WriteReg5(ScannerLink* link, std::uint32_t address, int value);
ModuleResult WriteReg6(ScannerLink* link, std::uint32_t address, int value);
// -2 for a null out, without sending.
ModuleResult CmdRead0F(ScannerLink* link, std::uint32_t address, ModuleBytes16* out);
// `value` required (else -4).
ModuleResult CmdQuery10(ScannerLink* link, std::uint32_t address, int* value);
ModuleResult CmdQuery11(ScannerLink* link, std::uint32_t address, int* value);
ModuleResult CmdQuery1D(ScannerLink* link, std::uint32_t address, int* value);
// The four bytes go out in their order; -1 for a null buffer, without sending.
ModuleResult CmdWord12(ScannerLink* link, std::uint32_t address, const ModuleBytes4* bytes);
ModuleResult CmdWord15(ScannerLink* link, std::uint32_t address, const ModuleBytes4* bytes);
// Waits up to 1 s for the module's answer.
ModuleResult CmdVerifyPassword(ScannerLink* link, std::uint32_t address, const ModuleBytes4* password);
// On code 0 the reply's data (LEN - 3 bytes) go to `out`, at most out.size() of them;
// `dataLength` (optional) then tells LEN - 3. -1 for an out without storage.
ModuleResult CmdRead14(ScannerLink* link, std::uint32_t address, std::span<std::uint8_t> out,
                       std::size_t* dataLength = nullptr);
ModuleResult CmdByte17(ScannerLink* link, std::uint32_t address, int value);
ModuleResult CmdByte1C(ScannerLink* link, std::uint32_t address, int value);
ModuleResult CmdBytes1E(ScannerLink* link, std::uint32_t address, int first, int second);
// -1 for a null buffer, without sending.
ModuleResult CmdWriteNotepad(ScannerLink* link, std::uint32_t address, int page, const ModuleBytes32* bytes);
ModuleResult CmdReadNotepad(ScannerLink* link, std::uint32_t address, int page, ModuleBytes32* out);
ModuleResult CmdRead1F(ScannerLink* link, std::uint32_t address, int value, ModuleBytes32* out);
// Wait up to 160 s for the module.
ModuleResult CmdLongWait29(ScannerLink* link, std::uint32_t address);
ModuleResult CmdLongWait36(ScannerLink* link, std::uint32_t address);

// The link's packet size becomes 32 << code: 0; -1 for no link; -4 for a code
// outside 0 to 25 (a size that does not fit).
int SetLinkPacketSizeCode(ScannerLink* link, int code);

// Sends a frame the caller built completely (1 to kMaxFrameSize bytes; fewer than 3
// or more give -1) as one raw write, without framing it again. With `wait`, reads
// the reply: -2 when none came, its nonzero ParseAck result, else 0 with
// `replyLength` = LEN - 3 and at most replyData.size() of those data bytes copied.
// -1 for no link or a failed write. `replyLength` is 0 unless a reply was taken.
ModuleResult ExchangeRawFrame(ScannerLink* link, std::span<const std::uint8_t> frame,
                              std::span<std::uint8_t> replyData, std::size_t& replyLength, bool wait);

// Closes what the holder holds, then tries in turn: the driver pipes (when a pipe
// device is present), the USB disk (when a scanner answers there), and COM1 at 6, 12,
// 4, 2 and 1 x 9600 baud, each with 128-byte packets and device index 0. With
// `verify`, a link counts only when the module accepts the password, sent least
// significant byte first. 0 with the found link in the holder and its LinkKind in
// `kind`; -1 when none answered (the holder then empty, `kind` untouched); -4 for a
// null `kind` (nothing touched).
int AutoDetectLink(ScannerPlatform& platform, LinkHolder& holder, std::int32_t* kind, std::uint32_t address,
                   std::uint32_t password, bool verify);

// 0 and the number of present driver-pipe devices or USB-disk scanners; -4 for a null count.
int GetPipeDeviceCount(ScannerPlatform& platform, int* count);
int GetUsbDiskScannerCount(ScannerPlatform& platform, int* count);

// The text of a module result, GBK-encoded: Chinese when the platform's default
// language is Chinese (PRC), English otherwise. It lives in one process-wide buffer
// that the next call overwrites.
const char* ModuleErrorText(ScannerPlatform& platform, int code);

}  // namespace kestrane
