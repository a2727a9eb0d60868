#pragma once
// The desktop services Tallybook uses besides its windows: the event loop,
// its timers and the pointer.


namespace forms {

class Timer;

// One implementation is in force for the whole process (see desktop());
// QtDesktop is the real one, forms::testing::FakeDesktop records calls.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Handles the pending events once, re-entrantly (a click on an Abort
    // button, a repaint). With userInput false, keyboard and mouse input
    // stay queued: for loops that must not take user input while they run.
    virtual void yield(bool userInput) = 0;

    // The program's one wait pointer: busy (the wait cursor) or normal.
    // Busy while already busy stays busy (no stacking); normal takes away
    // the wait pointer this desktop put up and nothing else. Does not yield.
    virtual void setBusyCursor(bool busy) = 0;
    virtual bool isBusyCursor() const = 0;

    // Runs `timer` out after `ms` (then calls timer.expire()); arming an
    // armed timer starts its interval again. disarmTimer cancels. Timers
    // call these themselves (Timer::start, Timer::stop).
    virtual void armTimer(Timer& timer, int ms) = 0;
    virtual void disarmTimer(Timer& timer) = 0;

protected:
    // For a desktop that goes while timers still run on it: they stop.
    static void forget(Timer& timer);
};

class QtDesktop final : public Desktop {
public:
    void yield(bool userInput) override;     // processEvents
    void setBusyCursor(bool busy) override;  // one override cursor of its own
    bool isBusyCursor() const override { return busy_; }
    void armTimer(Timer& timer, int ms) override;   // a QTimer of the event loop
    void disarmTimer(Timer& timer) override;

private:
    bool busy_ = false;
};

// The desktop of the services bundle in force (see Services.h): a test's
// fake, else a process-wide QtDesktop.
Desktop& desktop();

// Shorthands for the current desktop.
inline void yield() { desktop().yield(true); }
inline void yieldWithoutInput() { desktop().yield(false); }

// The wait pointer for a scope: busy from construction, and at the end back
// to what it was before (a pointer made busy elsewhere stays busy).
class BusyCursor {
public:
    BusyCursor() : wasBusy_(desktop().isBusyCursor()) { desktop().setBusyCursor(true); }
    ~BusyCursor() {
        if (!wasBusy_) desktop().setBusyCursor(false);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool wasBusy_;
};

}  // namespace forms
