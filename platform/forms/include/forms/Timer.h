#pragma once
// The timers of the program's windows, on the desktop's clock: the event
// loop's in the program, a fake one in tests (forms::testing::FakeDesktop),
// so that no test waits in real time.

#include <QObject>

class QTimer;

namespace forms {

class Desktop;

// Interval, single shot or repeating, and timeout(), as QTimer has them.
// The desktop in force when start() is called runs it (see Services.h).
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    void setInterval(int ms) { interval_ = ms; }
    int interval() const { return interval_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    // How exactly the event loop keeps the time (Qt's timer types); the fake
    // clock is always exact.
    void setTimerType(Qt::TimerType type) { type_ = type; }
    Qt::TimerType timerType() const { return type_; }

    // Starts (or restarts) the interval from now.
    void start();
    void stop();
    bool isActive() const { return desktop_ != nullptr; }

    // Called by the desktop when the interval has run out: a repeating timer
    // starts its next interval, then timeout() is emitted.
    void expire();

    // The event loop's own timer behind this one (QtDesktop's use).
    QTimer& engine();

signals:
    void timeout();

private:
    friend class Desktop;
    Desktop* desktop_ = nullptr;   // the desktop running it; nullptr: stopped
    QTimer* engine_ = nullptr;
    int interval_ = 0;
    bool singleShot_ = false;
    Qt::TimerType type_ = Qt::CoarseTimer;
};

}  // namespace forms
