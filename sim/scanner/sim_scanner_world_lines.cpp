// The serial ports and the pipe driver of the simulated world.
#include <algorithm>
#include <cctype>

#include "sim_scanner_world.h"

namespace kestrane::sim {
namespace {

constexpr char kPortPrefix[] = "COM";
constexpr char kDevicePrefix[] = "\\\\.\\";
constexpr char kWritePipeSuffix[] = "\\PIPE01";
constexpr char kReadPipeSuffix[] = "\\PIPE00";

// The port number that a CreateFileA name reaches: "COM1" to "COM9" by their
// plain names, every port by its device name; 0 for anything else.
int PortNumberOf(const std::string& path) {
    std::string name = path;
    const bool device = name.starts_with(kDevicePrefix);
    if (device) name.erase(0, sizeof kDevicePrefix - 1);
    if (!name.starts_with(kPortPrefix)) return 0;
    const std::string digits = name.substr(sizeof kPortPrefix - 1);
    if (digits.empty() || digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return 0;
    }
    const int number = std::stoi(digits);
    return device || number <= 9 ? number : 0;
}

}  // namespace

SimTime CharacterTime(const LineSettings& line) {
    const std::uint64_t bits =
        1u + line.byteSize + (line.parity != kNoParity ? 1u : 0u) + (line.stopBits == 0 ? 1u : 2u);
    const std::uint64_t baud = std::max<std::uint32_t>(line.baudRate, 1);
    return (bits * 1'000'000 + baud - 1) / baud;
}

class SimScannerWorld::PipeList final : public PipeInterfaceList {
public:
    explicit PipeList(SimScannerWorld& world) : world_(world) { ++world_.liveLists_; }
    ~PipeList() override { --world_.liveLists_; }
    PipeList(const PipeList&) = delete;
    PipeList& operator=(const PipeList&) = delete;

    InterfaceMember Enumerate(std::uint32_t index) override {
        if (index >= world_.pipeInterfaces_.size()) return InterfaceMember::NoMoreItems;
        return world_.pipeInterfaces_[index].enumeration;
    }

    std::optional<std::string> DevicePath(std::uint32_t index) override {
        if (Enumerate(index) != InterfaceMember::Present) return std::nullopt;
        const SimPipeInterface& entry = world_.pipeInterfaces_[index];
        if (entry.detailReadFails) return std::nullopt;
        return entry.path;
    }

private:
    SimScannerWorld& world_;
};

SimSerialPort& SimScannerWorld::AddSerialPort(int number, std::shared_ptr<SimSerialDevice> device) {
    SimSerialPort& port = ports_[number];
    port.device = std::move(device);
    return port;
}

std::optional<SimScannerWorld::OpenHandle> SimScannerWorld::PipeAt(const std::string& path) const {
    for (std::size_t i = 0; i < pipeInterfaces_.size(); ++i) {
        const SimPipeInterface& entry = pipeInterfaces_[i];
        if (!entry.opens) continue;
        const int index = static_cast<int>(i);
        if (path == entry.path) return OpenHandle{Target::PipeDevice, index, path};
        if (path == entry.path + kWritePipeSuffix && entry.writePipeOpens) {
            return OpenHandle{Target::WritePipe, index, path};
        }
        if (path == entry.path + kReadPipeSuffix && entry.readPipeOpens) {
            return OpenHandle{Target::ReadPipe, index, path};
        }
    }
    return std::nullopt;
}

DeviceHandle SimScannerWorld::OpenExclusive(const std::string& path) {
    openAttempts_.push_back(path);
    const int number = PortNumberOf(path);
    const auto port = ports_.find(number);
    if (port == ports_.end() || !port->second.opens) return kInvalidDevice;
    // Not shared: a port that is open already does not open again.
    for (const auto& [value, handle] : handles_) {
        if (handle.target == Target::Port && handle.index == number) return kInvalidDevice;
    }
    return AddHandle({Target::Port, number, path});
}

SimSerialPort* SimScannerWorld::PortOf(DeviceHandle device) {
    const OpenHandle* handle = HandleOf(device, Target::Port);
    return handle == nullptr ? nullptr : &ports_.at(handle->index);
}

bool SimScannerWorld::ReadPort(SimSerialPort& port, std::span<std::uint8_t> buffer,
                               std::uint32_t& transferred) {
    const auto n = static_cast<std::uint64_t>(buffer.size());
    const std::uint64_t totalMs =
        port.timeouts.readTotalTimeoutMultiplier * n + port.timeouts.readTotalTimeoutConstant;
    // With no total time-out the simulated read takes what has arrived (a real
    // port would wait for ever).
    const SimTime deadline = clockUs_ + totalMs * 1000;
    transferred = 0;
    while (transferred < buffer.size()) {
        const auto arrival = port.device ? port.device->NextByteAt() : std::nullopt;
        if (!arrival || *arrival > deadline) {
            clockUs_ = deadline;
            break;
        }
        clockUs_ = std::max(clockUs_, *arrival);
        buffer[transferred++] = port.device->TakeByte();
    }
    return true;
}

bool SimScannerWorld::ReadFile(DeviceHandle device, std::span<std::uint8_t> buffer,
                               std::uint32_t& transferred) {
    transferred = 0;
    if (SimSerialPort* port = PortOf(device)) return ReadPort(*port, buffer, transferred);
    const OpenHandle* pipe = HandleOf(device, Target::ReadPipe);
    if (pipe == nullptr) return false;
    return Spent(pipeInterfaces_.at(pipe->index).device->Read(buffer, transferred));
}

bool SimScannerWorld::WriteFile(DeviceHandle device, std::span<const std::uint8_t> bytes,
                                std::uint32_t& transferred) {
    transferred = 0;
    if (SimSerialPort* port = PortOf(device)) {
        ++port->writeCalls;
        for (const std::uint8_t byte : bytes) {
            if (port->writeFailsFrom && port->written.size() >= *port->writeFailsFrom) return false;
            clockUs_ += CharacterTime(port->Line());
            if (port->device) port->device->Receive(byte, port->Line(), clockUs_);
            port->written.push_back(byte);
            ++transferred;
        }
        return true;
    }
    const OpenHandle* pipe = HandleOf(device, Target::WritePipe);
    if (pipe == nullptr) return false;
    return Spent(pipeInterfaces_.at(pipe->index).device->Write(bytes, transferred));
}

bool SimScannerWorld::Spent(bool transferred) {
    if (!transferred) clockUs_ += kFailedPipeTransferUs;
    return transferred;
}

bool SimScannerWorld::PurgeComm(DeviceHandle device, std::uint32_t flags) {
    SimSerialPort* port = PortOf(device);
    if (port == nullptr) return false;
    port->purges.push_back(flags);
    if ((flags & PurgeRxClear) != 0 && port->device) port->device->DropArrived(clockUs_);
    return true;
}

bool SimScannerWorld::GetCommState(DeviceHandle device, CommState& state) {
    SimSerialPort* port = PortOf(device);
    if (port == nullptr || port->getStateFails) return false;
    state = port->state;
    return true;
}

bool SimScannerWorld::SetCommState(DeviceHandle device, const CommState& state) {
    SimSerialPort* port = PortOf(device);
    if (port == nullptr || port->setStateFails) return false;
    port->state = state;
    return true;
}

bool SimScannerWorld::GetCommTimeouts(DeviceHandle device, CommTimeouts& timeouts) {
    SimSerialPort* port = PortOf(device);
    if (port == nullptr) return false;
    timeouts = port->timeouts;
    return true;
}

bool SimScannerWorld::SetCommTimeouts(DeviceHandle device, const CommTimeouts& timeouts) {
    SimSerialPort* port = PortOf(device);
    if (port == nullptr) return false;
    port->timeouts = timeouts;
    return true;
}

bool SimScannerWorld::ClearCommError(DeviceHandle device) {
    SimSerialPort* port = PortOf(device);
    if (port == nullptr) return false;
    ++port->clearErrorCalls;
    return !port->clearErrorFails;
}

std::unique_ptr<PipeInterfaceList> SimScannerWorld::PipeInterfaces() {
    if (pipeListMissing_) return nullptr;
    return std::make_unique<PipeList>(*this);
}

bool SimScannerWorld::PipeControl(DeviceHandle device, const PipeControlBytes& request) {
    const OpenHandle* handle = HandleOf(device, Target::PipeDevice);
    if (handle == nullptr) return false;
    pipeControls_.push_back(request);
    return pipeInterfaces_.at(handle->index).device->Control(request);
}

}  // namespace kestrane::sim
