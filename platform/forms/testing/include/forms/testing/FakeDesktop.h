#pragma once
// A recording stand-in for the desktop services (yield, pointer), so tests
// see what the program asked of the event loop, and a fake clock for the
// windows' timers, so tests move time on instead of waiting.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "forms/Desktop.h"

namespace forms::testing {

class FakeDesktop final : public Desktop {
public:
    FakeDesktop() = default;
    ~FakeDesktop() override;   // timers still armed on it stop
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    void yield(bool userInput) override;
    void setBusyCursor(bool busy) override;
    bool isBusyCursor() const override { return busy; }
    void armTimer(Timer& timer, int ms) override;
    void disarmTimer(Timer& timer) override;

    // --- the fake clock ---
    // Moves the clock on by `ms`, running out every timer due meanwhile in
    // the order of its deadline (also those its handlers start), each at its
    // own time. Qt's events are not processed.
    void advance(std::int64_t ms);
    // Milliseconds since the fake desktop was made.
    std::int64_t elapsed() const { return now_; }

    // --- script ---
    std::function<void()> onYield;     // runs at every yield (e.g. press Abort on the 3rd)
    bool processEvents = false;        // also run Qt's event loop once per yield

    // --- record ---
    int yields = 0;                    // every yield
    int yieldsWithoutInput = 0;        // those that excluded user input
    bool busy = false;                 // the pointer now
    std::vector<bool> cursorChanges;   // true = busy, false = normal, in order

private:
    std::int64_t now_ = 0;
    std::uint64_t armings_ = 0;   // ties of one deadline run in the order they were armed
    std::map<Timer*, std::pair<std::int64_t, std::uint64_t>> deadlines_;
};

}  // namespace forms::testing
