// The seam between the link logic and the operating system: a serial port and
// a monotonic clock. PosixPort and SystemClock are the real ones; tests use a
// scripted port and a fake clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cipher {

using TimePoint = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

// The line settings the library drives: 8 data bits, no parity, one stop bit
// and no flow control are fixed; only these change.
struct LineSettings {
    std::uint32_t speed = 38400;
    bool dtr = true;
    bool rts = true;
};

enum class Wait { Ready, Timeout, Hangup };

class Port {
public:
    virtual ~Port() = default;
    // Applies the settings (after the output has drained) and drives the
    // modem lines. With verify, also reads the settings back and returns
    // true only when speed and framing are exactly as asked. Line control
    // errors are ignored (a pseudo-terminal has no modem lines).
    virtual bool apply(const LineSettings& s, bool verify) = 0;
    // Returns the count of bytes read (> 0), 0 when nothing was there, -1 on
    // an error. Never blocks.
    virtual long read(std::uint8_t* buf, std::size_t max) = 0;
    // Returns the count of bytes accepted (0 = the driver is full), -1 on an
    // error. Never blocks.
    virtual long write(const std::uint8_t* buf, std::size_t count) = 0;
    // Waits until input is there, the deadline passes or the peer hung up.
    virtual Wait waitReadable(TimePoint deadline) = 0;
    virtual Wait waitWritable(TimePoint deadline) = 0;
    // Discards pending input. Returns false when the driver refused.
    virtual bool flushInput() = 0;
};

// Opens the device at `path` for exclusive use. Returns null when it cannot.
using PortOpener = std::function<std::unique_ptr<Port>(const std::string& path)>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() = 0;
    // Returns no earlier than `t`.
    virtual void sleepUntil(TimePoint t) = 0;
};

// CLOCK_MONOTONIC with absolute sleeps (repeated on EINTR).
class SystemClock final : public Clock {
public:
    TimePoint now() override;
    void sleepUntil(TimePoint t) override;
};

}  // namespace cipher
