#include "pipe_link.h"

#include <memory>
#include <new>

namespace kestrane {
namespace {

// Room for the path, a backslash, the longer pipe name and the zero.
bool LeavesRoomForPipe(const std::string& path) {
    return path.size() + 1 + sizeof kWritePipeName <= kPipePathBufferSize;
}

int Announce(PipeLink& link, PipeRequestType type, std::int32_t n) {
    return link.platform().PipeControl(link.device(), PipeControlRequest(type, n)) ? PipeDone
                                                                                   : PipeControlFailed;
}

int ReadPiece(PipeLink& link, std::uint8_t* buffer, std::int32_t n, std::uint32_t* count = nullptr) {
    std::uint32_t ignored = 0;
    return PipeReadRaw(link.platform(), link.readPipe(), buffer, n, count != nullptr ? count : &ignored);
}

int WritePiece(PipeLink& link, const std::uint8_t* data, std::int32_t n) {
    std::uint32_t count = 0;
    return PipeWriteRaw(link.platform(), link.writePipe(), data, n, &count);
}

int WriteWhole(PipeLink* link, PipeRequestType type, const std::uint8_t* data, std::int32_t n) {
    if (link == nullptr) return PipePieceFailed;
    if (Announce(*link, type, n) != PipeDone) return PipeControlFailed;
    return WritePiece(*link, data, n);
}

// Offsets of the pieces of a split transfer: null stays null, so that the raw transfer refuses it.
template <typename Byte>
Byte* Piece(Byte* base, std::int32_t offset) {
    return base == nullptr ? nullptr : base + offset;
}

}  // namespace

PipeControlBytes PipeControlRequest(PipeRequestType type, std::int32_t length) {
    PipeControlBytes request{};
    request[0] = type;
    request[2] = static_cast<std::uint8_t>(length);
    request[3] = static_cast<std::uint8_t>(length >> 8);
    request[6] = 2;
    request[8] = 1;
    return request;
}

PipeLink::PipeLink(ScannerPlatform& platform, std::int32_t packetSize)
    : ScannerLink(LinkPipes, packetSize), platform_(platform) {}

PipeLink::~PipeLink() {
    for (const DeviceHandle handle : {writePipe_, readPipe_, device_}) {
        if (IsOpenDevice(handle)) platform_.Close(handle);
    }
}

TransferResult PipeLink::Write(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > std::size_t{kLargestPipeTransfer}) return {};
    const int result = PipeWriteData(this, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return {result == PipeDone ? TransferStatus::Good : TransferStatus::Failed,
            result == PipeDone ? bytes.size() : 0};
}

TransferResult PipeLink::Read(std::span<std::uint8_t> buffer) {
    if (buffer.size() > std::size_t{kLargestPipeTransfer}) return {};
    std::uint32_t count = 0;
    const int result = PipeReadRequest(this, buffer.data(), static_cast<std::int32_t>(buffer.size()), &count);
    return {result == PipeDone ? TransferStatus::Good : TransferStatus::Failed, count};
}

bool PipeLink::SendFrame(std::span<const std::uint8_t> frame) {
    return PipeWritePacket(this, frame.data(), static_cast<std::int32_t>(frame.size())) == PipeDone;
}

int CountPipeDevices(ScannerPlatform& platform) {
    const auto list = platform.PipeInterfaces();
    if (!list) return 0;
    int count = 0;
    for (std::uint32_t index = 0; index < kPipeMemberLimit; ++index) {
        const InterfaceMember member = list->Enumerate(index);
        if (member == InterfaceMember::NoMoreItems) break;
        if (member == InterfaceMember::Present) ++count;
    }
    return count;
}

int OpenPipeLink(ScannerPlatform& platform, LinkHolder& out, std::int32_t deviceIndex,
                 std::int32_t packetSize) {
    const int present = CountPipeDevices(platform);
    const auto index = static_cast<std::uint32_t>(deviceIndex);
    if (present == 0 || index >= static_cast<std::uint32_t>(present)) return -1;

    std::string path;
    {
        const auto list = platform.PipeInterfaces();
        if (!list || list->Enumerate(index) != InterfaceMember::Present) return -1;
        // A detail that cannot be read leaves the path empty, and the device does not open.
        path = list->DevicePath(index).value_or("");
    }
    if (path.empty() || !LeavesRoomForPipe(path)) return -1;

    std::unique_ptr<PipeLink> link(new (std::nothrow) PipeLink(platform, packetSize));
    if (!link) return -1;
    link->device_ = OpenDevicePath(platform, path, nullptr);
    if (!IsOpenDevice(link->device_)) return -1;
    link->writePipe_ = OpenDevicePath(platform, path, kWritePipeName);
    link->readPipe_ = OpenDevicePath(platform, path, kReadPipeName);
    out = std::move(link);
    return 0;
}

DeviceHandle OpenDevicePath(ScannerPlatform& platform, const std::string& path, const char* pipeName) {
    return platform.Open(pipeName == nullptr ? path : path + "\\" + pipeName);
}

int PipeReadRequest(PipeLink* link, std::uint8_t* buffer, std::int32_t n, std::uint32_t* count) {
    if (link == nullptr) return PipePieceFailed;
    if (Announce(*link, PipeRequestData, n) != PipeDone) return PipeControlFailed;
    return ReadPiece(*link, buffer, n, count);
}

int PipeWritePacket(PipeLink* link, const std::uint8_t* data, std::int32_t n) {
    return WriteWhole(link, PipeRequestPacket, data, n);
}

int PipeWriteData(PipeLink* link, const std::uint8_t* data, std::int32_t n) {
    return WriteWhole(link, PipeRequestData, data, n);
}

int PipeReadHalves(PipeLink* link, std::uint8_t* buffer, std::int32_t n) {
    if (link == nullptr) return PipePieceFailed;
    if (Announce(*link, PipeRequestData, n) != PipeDone) return PipeControlFailed;
    const std::int32_t half = n / 2;
    if (ReadPiece(*link, buffer, half) != PipeDone) return PipePieceFailed;
    return ReadPiece(*link, Piece(buffer, half), half);
}

int PipeWriteQuarters(PipeLink* link, const std::uint8_t* data, std::int32_t n) {
    if (link == nullptr) return PipePieceFailed;
    if (Announce(*link, PipeRequestData, n) != PipeDone) return PipeControlFailed;
    const std::int32_t quarter = n / 4;
    for (std::int32_t piece = 0; piece < 3; ++piece) {
        if (WritePiece(*link, Piece(data, piece * quarter), quarter) != PipeDone) return PipePieceFailed;
    }
    return WritePiece(*link, Piece(data, 3 * quarter), quarter);
}

int PipeReadRaw(ScannerPlatform& platform, DeviceHandle readPipe, std::uint8_t* buffer, std::int32_t n,
                std::uint32_t* count) {
    if (buffer == nullptr || count == nullptr) return PipeArgumentsMissing;
    if (readPipe == kInvalidDevice) return PipeHandleInvalid;
    if (n <= 0 || n > kLargestPipeTransfer) return PipeLengthRefused;
    const std::span<std::uint8_t> bytes(buffer, static_cast<std::size_t>(n));
    for (int attempt = 0; attempt < kPipeReadTries; ++attempt) {
        if (platform.ReadFile(readPipe, bytes, *count)) return PipeDone;
    }
    return PipeReadTriesOver;
}

int PipeWriteRaw(ScannerPlatform& platform, DeviceHandle writePipe, const std::uint8_t* data, std::int32_t n,
                 std::uint32_t* count) {
    if (data == nullptr || count == nullptr) return PipeArgumentsMissing;
    if (writePipe == kInvalidDevice) return PipeHandleInvalid;
    if (n <= 0 || n > kLargestPipeTransfer) return PipeLengthRefused;
    const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(n));
    if (platform.WriteFile(writePipe, bytes, *count)) return PipeDone;
    const std::uint32_t start = platform.TickCount();
    do {
        if (platform.WriteFile(writePipe, bytes, *count)) return PipeDone;
    } while (platform.TickCount() - start < kPipeRetryWindowMs);
    return PipeWriteWindowOver;
}

}  // namespace kestrane
