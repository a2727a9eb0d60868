/*
 * Records yields and pointer changes, and runs timers on a clock that moves only in advance().
 */
#include "forms/testing/FakeDesktop.h"

#include <QCoreApplication>

#include "forms/Timer.h"

namespace forms::testing {

FakeDesktop::~FakeDesktop() {
    // Clears each timer's link to this desktop, so that a later stop() or destruction of the timer
    // does not call into a destroyed object.
    for (auto& [timer, deadline] : deadlines_) forget(*timer);
}

void FakeDesktop::armTimer(Timer& timer, int ms) { deadlines_[&timer] = {now_ + ms, armings_++}; }

void FakeDesktop::disarmTimer(Timer& timer) { deadlines_.erase(&timer); }

void FakeDesktop::advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    for (;;) {
        Timer* next = nullptr;
        // Deadlines up to and including `until` are due. With a repeating 100 ms timer armed at 0,
        // advance(250) runs it at 100 and 200, leaves 300 waiting and ends at 250.
        std::pair<std::int64_t, std::uint64_t> first{until + 1, 0};
        for (const auto& [timer, deadline] : deadlines_) {
            if (deadline < first) {
                first = deadline;
                next = timer;
            }
        }
        if (!next) break;
        now_ = first.first;
        // Erased before expire(), which may enter the same timer again with its next deadline.
        deadlines_.erase(next);
        next->expire();   // may arm it (repeating) or others again
    }
    now_ = until;
}

void FakeDesktop::yield(bool userInput) {
    ++yields;
    if (!userInput) ++yieldsWithoutInput;
    if (processEvents) {
        QCoreApplication::processEvents(userInput ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
    }
    if (onYield) onYield();
}

void FakeDesktop::setBusyCursor(bool b) {
    busy = b;
    cursorChanges.push_back(b);
}

}  // namespace forms::testing
