// The module commands with a data phase: a template out of or into one of the
// module's character buffers, the module's image out of or into it, a 512-byte
// block out of it; the template files, and a template download that damages
// its data packets on purpose, for testing how the module copes. Internal
// entries of the capture library beside the single-exchange commands.
//
// On a serial link the module acknowledges the command and the data travel as
// PidData packets closed by a PidEndData packet; on the driver pipes and the
// USB disk no acknowledgement is read and the data go as raw transfers:
// templates in TransferChunkSize bytes, images in 73728.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "module_command_set.h"
#include "module_image.h"

namespace kestrane {

// The image on a serial link: 4 bits a pixel, the left pixel in the high nibble.
inline constexpr std::size_t kPackedImageBytes = module::kModuleImageBytes / 2;
inline constexpr std::size_t kTemplateFileLimit = 2048;
inline constexpr std::size_t kBlock16Bytes = 512;
using ModuleBlock16 = std::array<std::uint8_t, kBlock16Bytes>;

// Results of the template file operations.
inline constexpr ModuleResult kFileNotCreated = -6;
inline constexpr ModuleResult kFileNotOpened = -7;
// Not all bytes written, or a template file longer than kTemplateFileLimit.
inline constexpr ModuleResult kFileWriteShort = -8;
inline constexpr ModuleResult kNoMemory = -9;

// The template of buffer `bufferId` (from 1) into `out`, *outLength the bytes
// stored. -4 for a buffer below 1, an out without storage or a null length,
// and for a TransferChunkSize outside 1 to 65536 on the fast links (nothing is
// sent then). On a serial link: -2 when no packet came, nothing came, 8 s
// passed, or more came than `out` holds (the rest is read and dropped); -3 for
// a reply packet with a refusal amid the data. On the fast links: the transfer's
// result (the pipe codes, or 0 / 1 on the USB disk), -2 when the chunk is
// larger than `out` (what fits is stored).
ModuleResult CmdUpChar(ScannerLink* link, std::uint32_t address, int bufferId, std::span<std::uint8_t> out,
                       std::size_t* outLength);

// `length` bytes into buffer `bufferId`. -4 for a buffer below 1, null data, a
// length below 1 or no link. On a serial link: packets of the link's packet
// size and the end packet with the rest, sent also when empty. On the fast
// links one raw transfer of TransferChunkSize bytes: the data, zero-padded.
ModuleResult CmdDownChar(ScannerLink* link, std::uint32_t address, int bufferId, const std::uint8_t* data,
                         int length);

// How DownCharWithFaults damages each PidData frame on a serial link.
struct FrameFaults {
    std::uint32_t frameAddress = kModuleAddress;
    // The frame stops right after the byte of this index; kWholeFrames or an
    // index not below the packet size sends whole frames.
    int breakIndex = 350;
    std::uint16_t headerWord = 0xEF01;  // in place of the start bytes
    std::uint16_t forcedSum = 0;        // 0: the true sum
    bool random = false;                // the whole frame random bytes instead
};
inline constexpr int kWholeFrames = 350;

// CmdDownChar whose PidData frames on a serial link go out as `faults` says
// (the end packet goes the normal way); -1 when a frame was cut or refused.
ModuleResult DownCharWithFaults(ScannerLink* link, std::uint32_t address, int bufferId,
                                const std::uint8_t* data, int length, const FrameFaults& faults);

// Frames the first `size` bytes of an unframed packet behind `headerWord` and
// the address, ending with `forcedSum`, or the true sum when it is 0. False
// for a size below 5 or above 346, beyond the packet, or a frame buffer too
// small (frameLength then 0).
bool FrameWithOverrides(std::uint32_t address, std::uint16_t headerWord, std::uint16_t forcedSum,
                        std::span<const std::uint8_t> packet, std::size_t size, std::span<std::uint8_t> frame,
                        std::size_t& frameLength);

// The template as a raw file of at most 2048 bytes: 0; the CmdUpChar result
// when not 0 (no file is made); -6 when the file cannot be created; -8 when it
// was not completely written and closed (no file is left).
ModuleResult UpCharToFile(ScannerLink* link, std::uint32_t address, int bufferId, const char* path);
// The CmdDownChar result for the file's bytes; -7 when it cannot be opened or
// read; -8 for a file of more than 2048 bytes (nothing is sent).
ModuleResult DownCharFromFile(ScannerLink* link, std::uint32_t address, int bufferId, const char* path);

// The module's image, top row first, into `image` (73728 bytes, zeroed
// first); *outLength (optional) the pixels delivered. -1 for a null image. On
// a serial link the packed bytes are expanded, pixel = nibble x 16; -2 when a
// packet is missing, a reply packet amid the data refuses, or more than 36864
// packed bytes come. On the fast links the split read's result.
ModuleResult CmdUpImage(ScannerLink* link, std::uint32_t address, std::uint8_t* image, int* outLength);

// An image whose rows come bottom row first (as a BMP file holds them), turned
// over so that the module gets its top row first. -2 for a null image; -4 for
// a length below 73728, which would read past the caller's image. On a serial
// link length / 2 packed bytes (at most 36864) go out, paced 20 ms after each
// data packet above 128 bytes, else 8 ms.
ModuleResult CmdDownImage(ScannerLink* link, std::uint32_t address, const std::uint8_t* image, int length);

// The module's 512-byte block. -4 for a null block. On a serial link as
// CmdUpChar's data loop, bounded by the block.
ModuleResult CmdReadBlock16(ScannerLink* link, std::uint32_t address, ModuleBlock16* block);

}  // namespace kestrane
