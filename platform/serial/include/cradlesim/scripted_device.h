// A device that records the program's bursts and answers each from a script.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "cradlesim/device.h"

namespace cradlesim {

struct ReplyChunk {
    std::vector<std::uint8_t> bytes;
    double offsetMs = 0;  // after the burst ended
};
using Reply = std::vector<ReplyChunk>;

// One chunk holding `text` and a carriage return.
Reply lineReply(const std::string& text, double offsetMs = 0);

class ScriptedDevice final : public Device {
public:
    // A burst ends after `burstGapMs` without input; 0 makes every received
    // piece a burst of its own (replies at once).
    explicit ScriptedDevice(double burstGapMs = 20);

    // Thread-safe: may be called from any thread.
    void pushReply(Reply r);                    // answers the next burst
    void setDefaultReply(std::optional<Reply>); // answers bursts when the queue is empty
    std::vector<std::vector<std::uint8_t>> bursts() const;

    void portClosed() override;
    void received(DeviceIo& io, std::span<const std::uint8_t> bytes, TimePoint at) override;
    void timer(DeviceIo& io, TimePoint now) override;

private:
    void finishBurst(DeviceIo& io);

    const double gapMs_;
    mutable std::mutex mu_;
    std::deque<Reply> queue_;
    std::optional<Reply> default_;
    std::vector<std::vector<std::uint8_t>> bursts_;
    std::vector<std::uint8_t> current_;
    TimePoint lastRx_{};
};

}  // namespace cradlesim
