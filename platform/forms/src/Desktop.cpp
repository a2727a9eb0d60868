#include "forms/Desktop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include "forms/Timer.h"

namespace forms {

void QtDesktop::yield(bool userInput) {
    QCoreApplication::processEvents(userInput ? QEventLoop::AllEvents
                                              : QEventLoop::ExcludeUserInputEvents);
}

void QtDesktop::setBusyCursor(bool busy) {
    // Qt's override cursors form a stack shared with every other user: push
    // one wait cursor when the pointer becomes busy, pop that one when it
    // becomes normal, and leave the others alone.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtDesktop::armTimer(Timer& timer, int ms) { timer.engine().start(ms); }

void QtDesktop::disarmTimer(Timer& timer) { timer.engine().stop(); }

void Desktop::forget(Timer& timer) {
    if (timer.desktop_ == nullptr) return;
    timer.desktop_ = nullptr;
    if (timer.engine_) timer.engine_->stop();
}

}  // namespace forms
