// An opened device that is closed when it goes out of scope, unless it was
// handed on with Release.
#pragma once

#include <utility>

#include "scanner_platform.h"

namespace kestrane {

class OwnedDevice {
public:
    OwnedDevice(ScannerPlatform& platform, DeviceHandle device) : platform_(&platform), device_(device) {}
    OwnedDevice(OwnedDevice&& other) noexcept
        : platform_(other.platform_), device_(std::exchange(other.device_, kInvalidDevice)) {}
    OwnedDevice(const OwnedDevice&) = delete;
    OwnedDevice& operator=(const OwnedDevice&) = delete;
    OwnedDevice& operator=(OwnedDevice&&) = delete;
    ~OwnedDevice() {
        if (device_ != kInvalidDevice) platform_->Close(device_);
    }

    DeviceHandle get() const { return device_; }
    bool IsOpen() const { return device_ != kInvalidDevice; }
    DeviceHandle Release() { return std::exchange(device_, kInvalidDevice); }

private:
    ScannerPlatform* platform_;
    DeviceHandle device_;
};

}  // namespace kestrane
