// The infrared cradle adapter between the serial port and the IR link.
//
// Opening the port starts command mode. In command mode, at the adapter's
// rate: 0x0F is echoed; 0x07 followed by '2'..'6' chooses the rate 9600,
// 19200, 38400, 57600, 115200; 'Q' leaves command mode and the chosen rate
// takes effect. Nothing else is answered. A byte sent at another speed is
// lost. In transparent mode every byte at the adapter's rate passes to the
// device; byte values never switch back to command mode, since frames carry
// any value. The rate survives a close.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cradlesim/device.h"

namespace cradlesim {

enum class Phase { Closed, Command, AwaitCode, Transparent };
const char* phaseName(Phase p);

// Misbehaviours of the adapter itself.
struct AdapterFaults {
    int garbageOnForeignProbe = 0;  // bytes sent back for a byte at a foreign speed in command mode
    int echoDelayMs = 0;            // the echo comes this late
    int echoCount = 1;              // 0 = no echo, 2 = a double echo
    std::vector<std::uint8_t> chatterAfterProgramming;  // sent 20 ms after 'Q'
};

// What the adapter asks of its surroundings.
class AdapterHost {
public:
    virtual ~AdapterHost() = default;
    // Sends bytes back to the program; `lineBytes` is how many bytes of line
    // time come before them (0 = none) when pacing is on.
    virtual void adapterSend(std::vector<std::uint8_t> bytes, Millis delay, int lineBytes) = 0;
    virtual void toDevice(std::span<const std::uint8_t> bytes, TimePoint at) = 0;
    virtual void adapterEvent(bool violation, std::string text) = 0;
};

class Adapter {
public:
    Adapter(AdapterHost& host, std::uint32_t rate, bool present);

    void setFaults(AdapterFaults f) { faults_ = std::move(f); }
    std::uint32_t rate() const { return rate_; }
    Phase phase() const { return phase_; }
    // Whether a byte sent at `speed` reaches the adapter.
    bool hears(std::uint32_t speed) const { return speed == rate_; }

    void portOpened();
    void portClosed();
    // Bytes read from the program together; `heard` says whether they came at
    // the adapter's rate.
    void received(std::span<const std::uint8_t> bytes, bool heard, TimePoint at);

private:
    void setPhase(Phase p);
    void command(std::uint8_t b);

    AdapterHost& host_;
    std::uint32_t rate_;
    bool present_;
    Phase phase_ = Phase::Closed;
    std::optional<std::uint32_t> pending_;
    AdapterFaults faults_;
};

}  // namespace cradlesim
