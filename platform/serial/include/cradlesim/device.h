// The device slot behind the adapter: whatever answers the program's frames
// once the adapter is transparent (a scripted responder now, the scanner
// later). Every method runs on the simulator's loop thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cradlesim {

using SimClock = std::chrono::steady_clock;
using TimePoint = SimClock::time_point;
using Millis = std::chrono::duration<double, std::milli>;

// How a reply leaves when pacing is on: whole after its line time, or byte by
// byte at the line rate.
struct Chunking {
    bool perByte = false;
};

// What the simulator offers a device.
class DeviceIo {
public:
    virtual ~DeviceIo() = default;
    // Sends bytes to the program `delay` from now (plus the configured
    // latency and, when paced, the line time). Dropped while the port is closed.
    virtual void send(std::vector<std::uint8_t> bytes, Millis delay, Chunking chunking = {}) = 0;
    // Calls Device::timer at (or just after) `t`.
    virtual void wakeAt(TimePoint t) = 0;
    virtual TimePoint now() const = 0;
    // The adapter's current rate in bits per second.
    virtual std::uint32_t rate() const = 0;
    virtual void note(std::string text) = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual void portOpened(DeviceIo&) {}
    // Drops partial input; keeps whatever the device stores.
    virtual void portClosed() {}
    // Bytes from the program at the adapter's rate, as they complete on the line.
    virtual void received(DeviceIo& io, std::span<const std::uint8_t> bytes, TimePoint at) = 0;
    virtual void timer(DeviceIo&, TimePoint) {}
};

}  // namespace cradlesim
