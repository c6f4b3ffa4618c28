// A simulated machine for the scanner link: drives C to Z with a type and a
// device behind each, the list of disk interfaces, the devices themselves,
// serial ports, the pipe driver's devices, a log of every request, the open
// handles, a virtual clock and the system language. Faults are set up front
// and strike at a numbered request, on one interface or on one port.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scanner_platform.h"
#include "sim_line_devices.h"
#include "sim_responders.h"

namespace kestrane::sim {

using DeviceId = int;

// What happens to the pass-through request with a given number.
struct RequestFault {
    enum class Kind {
        Fail,            // the request does not complete
        CheckCondition,  // it completes with CHECK CONDITION and no data
        ShortTransfer,   // at most `length` bytes arrive, and that is reported
        ReportLength,    // the request reports `length` whatever arrived
    };
    Kind kind = Kind::Fail;
    std::uint32_t length = 0;
};

struct SimInterface {
    SimInterface(std::string path, std::optional<DeviceId> device) : path(std::move(path)), device(device) {}

    std::string path;
    std::optional<DeviceId> device;
    // The size the first detail query reports; by default the size the path needs.
    std::optional<std::uint32_t> detailSize;
    bool enumerationFails = false;  // the walk ends at this member
    bool detailReadFails = false;
};

struct RequestRecord {
    std::string path;  // the path its handle was opened with; empty for an unknown handle
    Cdb cdb{};
    DataDirection direction = DataDirection::In;
    std::uint32_t transferLength = 0;
    std::vector<std::uint8_t> dataOut;
};

class SimScannerWorld final : public ScannerPlatform {
public:
    SimScannerWorld();

    DeviceId AddDevice(std::shared_ptr<ScsiResponder> responder, bool opens = true);
    void SetDrive(char letter, DriveType type, std::optional<DeviceId> device = std::nullopt);
    void AddDiskInterface(SimInterface entry) { interfaces_.push_back(std::move(entry)); }
    SimInterface& DiskInterface(std::size_t index) { return interfaces_.at(index); }
    void SetInterfaceListMissing(bool missing) { interfaceListMissing_ = missing; }
    // number counts every pass-through request of the world from 1.
    void SetRequestFault(int number, RequestFault fault) { faults_[number] = fault; }

    static std::string DrivePath(char letter);

    int OpenHandleCount() const { return static_cast<int>(handles_.size()); }
    int LiveInterfaceLists() const { return liveLists_; }
    int UnknownHandleCloses() const { return unknownCloses_; }
    const std::vector<std::string>& OpenAttempts() const { return openAttempts_; }
    // The paths of the handles closed, in order.
    const std::vector<std::string>& Closed() const { return closed_; }
    const std::vector<RequestRecord>& Requests() const { return requests_; }
    std::uint64_t ClockMs() const { return clockUs_ / 1000; }
    SimTime Now() const { return clockUs_; }
    // The tick count the virtual clock starts from, so that a test can put the wrap inside a wait.
    void SetTickOrigin(std::uint32_t origin) { tickOrigin_ = origin; }
    // Moves the virtual clock as time spent waiting on a device would.
    void Advance(std::uint32_t milliseconds) { clockUs_ += std::uint64_t{milliseconds} * 1000; }
    void SetSystemDefaultLangId(std::uint16_t langId) { langId_ = langId; }

    // Serial port `number` (COM1 is 1): opened by "COMn" for 1 to 9 and by "\\.\COMn" for any number.
    SimSerialPort& AddSerialPort(int number, std::shared_ptr<SimSerialDevice> device);
    SimSerialPort& SerialPort(int number) { return ports_.at(number); }
    void AddPipeInterface(SimPipeInterface entry) { pipeInterfaces_.push_back(std::move(entry)); }
    SimPipeInterface& PipeInterface(std::size_t index) { return pipeInterfaces_.at(index); }
    void SetPipeListMissing(bool missing) { pipeListMissing_ = missing; }
    // Control requests that reached a device, in order.
    const std::vector<PipeControlBytes>& PipeControls() const { return pipeControls_; }

    DriveType DriveTypeOf(const std::string& rootName) override;
    DeviceHandle Open(const std::string& path) override;
    PassThroughResult PassThrough(DeviceHandle device, const PassThroughRequest& request) override;
    std::unique_ptr<DiskInterfaceList> DiskInterfaces() override;
    void Close(DeviceHandle device) override;
    void Sleep(std::uint32_t milliseconds) override {
        sleeps_.push_back(milliseconds);
        Advance(milliseconds);
    }
    // Every Sleep the host made, in milliseconds, in order.
    const std::vector<std::uint32_t>& Sleeps() const { return sleeps_; }
    std::uint32_t TickCount() override { return tickOrigin_ + static_cast<std::uint32_t>(ClockMs()); }
    std::uint16_t SystemDefaultLangId() override { return langId_; }

    DeviceHandle OpenExclusive(const std::string& path) override;
    bool ReadFile(DeviceHandle device, std::span<std::uint8_t> buffer, std::uint32_t& transferred) override;
    bool WriteFile(DeviceHandle device, std::span<const std::uint8_t> bytes,
                   std::uint32_t& transferred) override;
    bool PurgeComm(DeviceHandle port, std::uint32_t flags) override;
    bool GetCommState(DeviceHandle port, CommState& state) override;
    bool SetCommState(DeviceHandle port, const CommState& state) override;
    bool GetCommTimeouts(DeviceHandle port, CommTimeouts& timeouts) override;
    bool SetCommTimeouts(DeviceHandle port, const CommTimeouts& timeouts) override;
    bool ClearCommError(DeviceHandle port) override;
    std::unique_ptr<PipeInterfaceList> PipeInterfaces() override;
    bool PipeControl(DeviceHandle device, const PipeControlBytes& request) override;

private:
    class InterfaceList;
    class PipeList;
    struct Drive {
        DriveType type = DriveType::NoRootDir;
        std::optional<DeviceId> device;
    };
    struct Device {
        std::shared_ptr<ScsiResponder> responder;
        bool opens = true;
    };
    enum class Target { Disk, Port, PipeDevice, WritePipe, ReadPipe };
    struct OpenHandle {
        Target target = Target::Disk;
        int index = 0;  // the DeviceId of a disk, the number of a port, the interface of a pipe
        std::string path;
    };

    std::optional<DeviceId> DeviceAt(const std::string& path) const;
    std::optional<OpenHandle> PipeAt(const std::string& path) const;
    DeviceHandle AddHandle(OpenHandle handle);
    // The open handle of a target kind; null for an unknown handle or another kind.
    const OpenHandle* HandleOf(DeviceHandle device, Target target) const;
    SimSerialPort* PortOf(DeviceHandle device);
    // A failed pipe transfer takes a millisecond, as a bulk transfer that the device refuses does.
    static constexpr SimTime kFailedPipeTransferUs = 1000;
    bool Spent(bool transferred);
    bool ReadPort(SimSerialPort& port, std::span<std::uint8_t> buffer, std::uint32_t& transferred);
    PassThroughResult Carry(const OpenHandle& handle, const PassThroughRequest& request,
                            const std::vector<std::uint8_t>& dataOut, const RequestFault* fault);

    std::map<char, Drive> drives_;
    std::vector<Device> devices_;
    std::vector<SimInterface> interfaces_;
    bool interfaceListMissing_ = false;
    std::map<int, RequestFault> faults_;
    std::map<DeviceHandle, OpenHandle> handles_;
    DeviceHandle nextHandle_ = 0x40;
    int liveLists_ = 0;
    int unknownCloses_ = 0;
    std::vector<std::string> openAttempts_;
    std::vector<std::string> closed_;
    std::vector<RequestRecord> requests_;
    std::map<int, SimSerialPort> ports_;
    std::vector<SimPipeInterface> pipeInterfaces_;
    bool pipeListMissing_ = false;
    std::vector<PipeControlBytes> pipeControls_;
    std::vector<std::uint32_t> sleeps_;
    SimTime clockUs_ = 0;
    std::uint32_t tickOrigin_ = 0;
    std::uint16_t langId_ = 0x0804;  // Chinese (PRC)
};

}  // namespace kestrane::sim
