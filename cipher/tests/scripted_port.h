// A fake clock and a scripted port for driving the link without a device:
// input arrives in chunks at given times, writes and applies are recorded,
// and an optional adapter answers probes at one speed.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "port.h"

namespace cipher::testing {

// Simulates time and a serial port together, so timeouts run without real waiting. Time moves only
// when a wait, a sleep or the test advances the clock; the port's reads and writes take none. The
// test fills a PortState, which the port consumes and records into by reference, so state and
// clock must outlive the port.
class FakeClock final : public Clock {
public:
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint t) override {
        if (t > now_) now_ = t;
    }
    void advance(Duration d) { now_ += d; }
    TimePoint start() const { return start_; }
    double elapsedMs() const { return std::chrono::duration<double, std::milli>(now_ - start_).count(); }

private:
    // Declared before now_, because members initialise in declaration order and now_ copies it.
    TimePoint start_ = TimePoint{} + std::chrono::hours(1);
    TimePoint now_ = start_;
};

struct Arrival {
    TimePoint at;
    std::vector<std::uint8_t> bytes;  // empty with error = a failed read call
    bool error = false;
};

struct Written {
    TimePoint at;
    std::uint32_t speed;
    std::uint8_t byte;
};

struct PortState {
    // Keep in time order: only the front is examined, so a later arrival at the front holds back
    // earlier ones behind it.
    std::deque<Arrival> input;
    std::vector<Written> written;
    std::vector<LineSettings> applied;
    int flushes = 0;
    bool refuseVerify = false;
    std::optional<std::uint32_t> adapterRate;  // echoes 0x0F at this speed
    long acceptLimit = -1;                     // bytes accepted before the driver is full
    bool writeError = false;
    bool hungUp = false;
};

class ScriptedPort final : public Port {
public:
    ScriptedPort(FakeClock& clock, PortState& st) : clock_(clock), st_(st) {}

    bool apply(const LineSettings& s, bool verify) override {
        st_.applied.push_back(s);
        // The speed changes even when verification is then refused, so later writes are recorded
        // at the new speed.
        speed_ = s.speed;
        return !(verify && st_.refuseVerify);
    }
    long read(std::uint8_t* buf, std::size_t max) override {
        if (st_.input.empty() || st_.input.front().at > clock_.now()) return 0;
        Arrival& a = st_.input.front();
        if (a.error) {
            st_.input.pop_front();
            return -1;
        }
        const std::size_t n = std::min(max, a.bytes.size());
        std::copy_n(a.bytes.begin(), n, buf);
        // Unread bytes stay at the front with their old time: 5 bytes read with max 3 give 3, then
        // 2 on the next call.
        a.bytes.erase(a.bytes.begin(), a.bytes.begin() + static_cast<long>(n));
        if (a.bytes.empty()) st_.input.pop_front();
        return static_cast<long>(n);
    }
    long write(const std::uint8_t* buf, std::size_t count) override {
        if (st_.writeError) return -1;
        std::size_t n = count;
        if (st_.acceptLimit >= 0) {
            n = std::min<std::size_t>(n, static_cast<std::size_t>(st_.acceptLimit));
            // The limit is a total across calls: with 10, two writes of 6 accept 6 and then 4, and
            // later ones return 0.
            st_.acceptLimit -= static_cast<long>(n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            st_.written.push_back({clock_.now(), speed_, buf[i]});
            if (buf[i] == 0x0F && st_.adapterRate && *st_.adapterRate == speed_)
                st_.input.push_back({clock_.now() + std::chrono::milliseconds(1), {0x0F}});
        }
        return static_cast<long>(n);
    }
    Wait waitReadable(TimePoint deadline) override {
        // A hangup wins even over input that is already due.
        if (st_.hungUp) return Wait::Hangup;
        if (!st_.input.empty()) {
            const TimePoint t = st_.input.front().at;
            if (t <= deadline) {
                clock_.sleepUntil(t);
                return Wait::Ready;
            }
        }
        clock_.sleepUntil(deadline);
        return Wait::Timeout;
    }
    Wait waitWritable(TimePoint deadline) override {
        // Never reports room, so a caller waiting on a full driver uses up its whole deadline.
        clock_.sleepUntil(deadline);
        return Wait::Timeout;
    }
    bool flushInput() override {
        ++st_.flushes;
        while (!st_.input.empty() && st_.input.front().at <= clock_.now()) st_.input.pop_front();
        return true;
    }

private:
    FakeClock& clock_;
    PortState& st_;
    std::uint32_t speed_ = 0;
};

}  // namespace cipher::testing
