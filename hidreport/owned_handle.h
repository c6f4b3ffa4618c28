#pragma once

#include "hid_platform.h"

namespace quelmar {

// Closes its device handle through the platform when it is reset, replaced or destroyed.
class OwnedHandle {
public:
    OwnedHandle() = default;
    OwnedHandle(HidPlatform& platform, DeviceHandle handle) : platform_(&platform), handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : platform_(other.platform_), handle_(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            platform_ = other.platform_;
            handle_ = other.Release();
        }
        return *this;
    }
    ~OwnedHandle() { Reset(); }

    bool valid() const { return handle_ != kNoDevice; }
    DeviceHandle get() const { return handle_; }

    void Reset() {
        if (valid()) platform_->Close(handle_);
        handle_ = kNoDevice;
    }

private:
    DeviceHandle Release() {
        DeviceHandle handle = handle_;
        handle_ = kNoDevice;
        return handle;
    }

    HidPlatform* platform_ = nullptr;
    DeviceHandle handle_ = kNoDevice;
};

}  // namespace quelmar
