#include "forms/testing/FakeDesktop.h"

#include <QCoreApplication>

namespace forms::testing {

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
