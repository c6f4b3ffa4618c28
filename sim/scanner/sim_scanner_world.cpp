#include "sim_scanner_world.h"

#include <algorithm>
#include <cstring>

namespace kestrane::sim {
namespace {

// The detail block of a path: the 4-byte size field, the path and its zero.
std::uint32_t NaturalDetailSize(const std::string& path) {
    return static_cast<std::uint32_t>(4 + path.size() + 1);
}

}  // namespace

class SimScannerWorld::InterfaceList final : public DiskInterfaceList {
public:
    explicit InterfaceList(SimScannerWorld& world) : world_(world) { ++world_.liveLists_; }
    ~InterfaceList() override { --world_.liveLists_; }
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;

    bool HasMember(std::uint32_t index) override {
        return index < world_.interfaces_.size() && !world_.interfaces_[index].enumerationFails;
    }

    std::uint32_t DetailSize(std::uint32_t index) override {
        if (!HasMember(index)) return 0;
        const SimInterface& entry = world_.interfaces_[index];
        return entry.detailSize.value_or(NaturalDetailSize(entry.path));
    }

    std::optional<std::string> DevicePath(std::uint32_t index, std::uint32_t blockSize) override {
        if (!HasMember(index)) return std::nullopt;
        const SimInterface& entry = world_.interfaces_[index];
        if (entry.detailReadFails || blockSize < NaturalDetailSize(entry.path)) return std::nullopt;
        return entry.path;
    }

private:
    SimScannerWorld& world_;
};

SimScannerWorld::SimScannerWorld() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) drives_[letter] = Drive{};
}

DeviceId SimScannerWorld::AddDevice(std::shared_ptr<ScsiResponder> responder, bool opens) {
    devices_.push_back({std::move(responder), opens});
    return static_cast<DeviceId>(devices_.size() - 1);
}

void SimScannerWorld::SetDrive(char letter, DriveType type, std::optional<DeviceId> device) {
    drives_[letter] = Drive{type, device};
}

std::string SimScannerWorld::DrivePath(char letter) { return std::string("\\\\.\\") + letter + ":"; }

DriveType SimScannerWorld::DriveTypeOf(const std::string& rootName) {
    if (rootName.size() != 2 || rootName[1] != ':' || !drives_.contains(rootName[0]))
        return DriveType::NoRootDir;
    return drives_.at(rootName[0]).type;
}

std::optional<DeviceId> SimScannerWorld::DeviceAt(const std::string& path) const {
    for (const auto& [letter, drive] : drives_) {
        if (path == DrivePath(letter)) return drive.device;
    }
    for (const SimInterface& entry : interfaces_) {
        if (path == entry.path) return entry.device;
    }
    return std::nullopt;
}

DeviceHandle SimScannerWorld::Open(const std::string& path) {
    openAttempts_.push_back(path);
    const auto device = DeviceAt(path);
    if (device) {
        if (!devices_.at(*device).opens) return kInvalidDevice;
        return AddHandle({Target::Disk, *device, path});
    }
    const auto pipe = PipeAt(path);
    return pipe ? AddHandle(*pipe) : kInvalidDevice;
}

DeviceHandle SimScannerWorld::AddHandle(OpenHandle handle) {
    const DeviceHandle value = nextHandle_;
    nextHandle_ += 4;
    handles_[value] = std::move(handle);
    return value;
}

const SimScannerWorld::OpenHandle* SimScannerWorld::HandleOf(DeviceHandle device, Target target) const {
    const auto handle = handles_.find(device);
    if (handle == handles_.end() || handle->second.target != target) return nullptr;
    return &handle->second;
}

void SimScannerWorld::Close(DeviceHandle device) {
    const auto handle = handles_.find(device);
    if (handle == handles_.end()) {
        ++unknownCloses_;
        return;
    }
    closed_.push_back(handle->second.path);
    handles_.erase(handle);
}

std::unique_ptr<DiskInterfaceList> SimScannerWorld::DiskInterfaces() {
    if (interfaceListMissing_) return nullptr;
    return std::make_unique<InterfaceList>(*this);
}

PassThroughResult SimScannerWorld::PassThrough(DeviceHandle device, const PassThroughRequest& request) {
    RequestRecord record{"", request.cdb, request.direction, request.transferLength, {}};
    if (request.direction == DataDirection::Out && request.transferLength != 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(request.data);
        record.dataOut.assign(bytes, bytes + request.transferLength);
    }
    const OpenHandle* handle = HandleOf(device, Target::Disk);
    if (handle != nullptr) record.path = handle->path;
    requests_.push_back(record);

    const auto fault = faults_.find(static_cast<int>(requests_.size()));
    const RequestFault* strike = fault == faults_.end() ? nullptr : &fault->second;
    if (handle == nullptr || (strike && strike->kind == RequestFault::Kind::Fail)) return {};
    if (strike && strike->kind == RequestFault::Kind::CheckCondition) return {true, kCheckCondition, 0};
    return Carry(*handle, request, requests_.back().dataOut, strike);
}

PassThroughResult SimScannerWorld::Carry(const OpenHandle& handle, const PassThroughRequest& request,
                                         const std::vector<std::uint8_t>& dataOut,
                                         const RequestFault* fault) {
    const ScsiAnswer answer = devices_.at(handle.index).responder->Respond(request, dataOut);
    if (!answer.completed) return {};
    std::uint32_t moved = request.transferLength;
    if (request.direction == DataDirection::In) {
        moved =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(answer.data.size()), request.transferLength);
    }
    if (fault && fault->kind == RequestFault::Kind::ShortTransfer) moved = std::min(moved, fault->length);
    if (request.direction == DataDirection::In && moved != 0)
        std::memcpy(request.data, answer.data.data(), moved);
    std::uint32_t reported = answer.reportedLength.value_or(moved);
    if (fault && fault->kind == RequestFault::Kind::ReportLength) reported = fault->length;
    return {true, answer.status, reported};
}

}  // namespace kestrane::sim
