/*
 * Runs a timer through the desktop in force at start(); that desktop calls expire(), which re-arms
 * a repeating timer.
 */
#include "forms/Timer.h"

#include <QTimer>

#include "forms/Desktop.h"

namespace forms {

Timer::Timer(QObject* parent) : QObject(parent) {}

Timer::~Timer() { stop(); }

void Timer::start() {
    stop();
    desktop_ = &desktop();
    desktop_->armTimer(*this, interval_);
}

void Timer::stop() {
    if (Desktop* d = std::exchange(desktop_, nullptr)) d->disarmTimer(*this);
}

void Timer::expire() {
    if (!desktop_) return;
    // The state is settled before timeout() is emitted, so a handler can call start() or stop()
    // and have the last word.
    if (singleShot_) {
        desktop_ = nullptr;
    } else {
        desktop_->armTimer(*this, interval_);
    }
    emit timeout();
}

QTimer& Timer::engine() {
    if (!engine_) {
        engine_ = new QTimer(this);
        // Single shot even for repeating timers, since expire() arms each next interval itself.
        engine_->setSingleShot(true);
        connect(engine_, &QTimer::timeout, this, &Timer::expire);
    }
    engine_->setTimerType(type_);
    return *engine_;
}

}  // namespace forms
