// What sits at the far end of a simulated serial port and behind a simulated
// pipe driver device. The world carries the calls of the platform seam to
// them; sim/module puts the fingerprint module there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scanner_platform.h"

namespace kestrane::sim {

// Microseconds on the world's virtual clock.
using SimTime = std::uint64_t;

// The line as the host set it, in the terms of a UART.
struct LineSettings {
    std::uint32_t baudRate = 9600;
    std::uint8_t byteSize = 8;
    std::uint8_t parity = kNoParity;
    std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two stop bits, as in a DCB
};

// The time one character takes on the line: start bit, data bits, parity bit
// and stop bits (1.5 counted as 2).
SimTime CharacterTime(const LineSettings& line);

class SimSerialDevice {
public:
    virtual ~SimSerialDevice() = default;
    // A byte that the host sent under `line`, fully on the wire at `now`.
    virtual void Receive(std::uint8_t byte, const LineSettings& line, SimTime now) = 0;
    // When the next byte for the host has arrived; none when none is coming.
    virtual std::optional<SimTime> NextByteAt() = 0;
    virtual std::uint8_t TakeByte() = 0;
    // PurgeComm's clear of the host's input: bytes that have arrived by `now` are dropped.
    virtual void DropArrived(SimTime now) = 0;
};

// A serial port of the world, with its faults and what the host did to it.
struct SimSerialPort {
    std::shared_ptr<SimSerialDevice> device;
    bool opens = true;
    bool getStateFails = false;
    bool setStateFails = false;
    bool clearErrorFails = false;
    // Writes fail from this byte on (counted from 0 over the port's life).
    std::optional<std::size_t> writeFailsFrom;

    CommState state = DefaultState();
    CommTimeouts timeouts{};
    std::vector<std::uint32_t> purges;
    int clearErrorCalls = 0;
    std::vector<std::uint8_t> written;  // every byte the host wrote
    int writeCalls = 0;

    static CommState DefaultState() {
        CommState state;
        state.baudRate = 9600;
        state.byteSize = 8;
        state.parity = kNoParity;
        state.stopBits = 0;
        state.dcb.fill(0x5A);  // the fields the host must not change
        return state;
    }
    LineSettings Line() const { return {state.baudRate, state.byteSize, state.parity, state.stopBits}; }
};

// The vendor driver's device: its control request and its two pipes.
class SimPipeDevice {
public:
    virtual ~SimPipeDevice() = default;
    virtual bool Control(const PipeControlBytes& request) = 0;
    // The write pipe (PIPE01) and the read pipe (PIPE00).
    virtual bool Write(std::span<const std::uint8_t> bytes, std::uint32_t& transferred) = 0;
    virtual bool Read(std::span<std::uint8_t> buffer, std::uint32_t& transferred) = 0;
};

// One member of the pipe driver's interface list.
struct SimPipeInterface {
    std::string path;
    std::shared_ptr<SimPipeDevice> device;
    InterfaceMember enumeration = InterfaceMember::Present;  // Failed: a gap in the list
    bool detailReadFails = false;
    bool opens = true;
    bool writePipeOpens = true;
    bool readPipeOpens = true;
};

}  // namespace kestrane::sim
