#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hid_platform.h"
#include "owned_handle.h"
#include "report_table.h"

namespace quelmar {

inline constexpr std::uint16_t kDeviceVendorId = 0x10C4;
inline constexpr std::uint16_t kDeviceProductId = 0x1414;

// The device needs this long after each report before it takes the next.
inline constexpr std::uint32_t kSendStepPauseMs = 300;
// Type 1 sends its report again while it fails, but not for ever: a device that is gone never takes it.
inline constexpr int kType1MaxSendSteps = 10;
// Type 18 waits for the device's answer in rounds of this length, at most this many rounds (5 seconds).
inline constexpr std::uint32_t kAnswerRoundMs = 200;
inline constexpr int kAnswerWaitRounds = 25;
inline constexpr std::size_t kAnswerReadSize = 270;

// The report library's process-wide state and its one operation: find the device, send a type's reports.
class ReportSender {
public:
    explicit ReportSender(HidPlatform& platform) : platform_(platform) {}

    // 1 when the whole sequence of the type went through, 0 otherwise.
    int SendReport(int type);

    // Searches the present HID interfaces for the device and opens it for writing. True when it is open.
    bool FindHidDevice();

    // The process detaches the library: close what is still open.
    void Detach();

private:
    struct WriteOutcome {
        bool succeeded = false;
        std::uint32_t transferred = 0;
    };
    struct SendStepOutcome {
        bool succeeded = false;
        bool repeated = false;  // the first write moved nothing and the report went once more
    };

    // The report lengths of the interface at path when it is the device.
    std::optional<HidReportLengths> InspectInterface(const std::string& path);
    int RunSequence(int type);
    int RunAnswerSequence();
    bool AwaitAnswer(DeviceHandle readHandle);
    SendStepOutcome SendStep(const ReportBuffer& report);
    WriteOutcome Write(const ReportBuffer& report);

    HidPlatform& platform_;
    HidReportLengths deviceCaps_{};
    std::string devicePath_;
    OwnedHandle writeHandle_;
    bool deviceFound_ = false;
};

}  // namespace quelmar
