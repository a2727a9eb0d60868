// The simulator's traffic log: what the program sent, what the cradle sent
// back, opens, closes, purges and protocol violations, with times.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace cradlesim {

enum class EventKind { Open, Close, Rx, Noise, Tx, Purge, Phase, Violation, Note };

// "open", "close", "rx", "noise", "tx", "purge", "phase", "violation", "note".
const char* kindName(EventKind k);

struct Event {
    double tMs = 0;          // since the simulator started
    double sinceOpenMs = 0;  // since the port was last opened
    EventKind kind = EventKind::Note;
    std::uint32_t speed = 0;  // the program's speed when the bytes were read; 0 when unknown
    std::vector<std::uint8_t> bytes;
    std::string text;
};

// One event as a line: time, kind, speed, hex bytes, text.
std::string formatEvent(const Event& e);

struct Log {
    std::vector<Event> events;
    std::uint64_t rxBytes = 0;  // read from the program (noise included)
    std::uint64_t txBytes = 0;  // written to the program

    std::vector<Event> of(EventKind k) const;
    std::size_t count(EventKind k) const;
    // Every received byte (rx and noise, in order).
    std::vector<std::uint8_t> received() const;
    // One formatted line per event, for failure messages.
    std::string dump() const;
};

// The shared log: written by the loop thread, read by any thread. Events stay
// in memory; nothing is flushed per event unless an echo file is set.
class LogBook {
public:
    explicit LogBook(std::FILE* echo = nullptr) : echo_(echo) {}
    void add(Event e);
    void countBytes(std::uint64_t rx, std::uint64_t tx);
    Log snapshot() const;
    // Returns true as soon as pred holds for the log, false after `timeout`.
    bool waitFor(const std::function<bool(const Log&)>& pred, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    Log log_;
    std::FILE* echo_;
};

}  // namespace cradlesim
