/*
 * Installs itself as the current desktop while it lives, records calls in plain fields instead of
 * touching the screen, and hands back the previous desktop at the end, so nested instances must
 * end in reverse order.
 */
#include "forms/testing/FakeDesktop.h"

#include <QCoreApplication>

namespace forms::testing {

FakeDesktop::FakeDesktop() : previous_(setDesktop(this)) {}

FakeDesktop::~FakeDesktop() { setDesktop(previous_); }

void FakeDesktop::yield(bool userInput) {
    ++yields;
    if (!userInput) ++yieldsWithoutInput;
    if (processEvents) {
        QCoreApplication::processEvents(userInput ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
    }
    // Runs last, so the hook sees the counts already raised.
    if (onYield) onYield();
}

void FakeDesktop::setBusyCursor(bool b) {
    busy = b;
    cursorChanges.push_back(b);
}

bool FakeDesktop::openWithDesktop(const QString& path) {
    opened << path;
    return openSucceeds;
}

}  // namespace forms::testing
