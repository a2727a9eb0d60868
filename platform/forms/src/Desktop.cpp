/*
 * Implements the desktop services on Qt and keeps the pointer that decides which implementation
 * the program uses. Callers go through desktop(), which looks the pointer up on each call, so a
 * replacement takes effect at once.
 */
#include "forms/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QCursor>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QUrl>

namespace forms {

void QtDesktop::yield(bool userInput) {
    QCoreApplication::processEvents(userInput ? QEventLoop::AllEvents
                                              : QEventLoop::ExcludeUserInputEvents);
}

void QtDesktop::setBusyCursor(bool busy) {
    // Override cursors stack in Qt; the program's pointer is a plain setting.
    if (busy) {
        // Changing the top cursor instead of pushing another keeps repeated busy calls from
        // deepening the stack.
        if (QGuiApplication::overrideCursor()) {
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        } else {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
}

QStringList QtDesktop::printerNames() { return QPrinterInfo::availablePrinterNames(); }

bool QtDesktop::openWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {
// Not owned. Null stands for the built-in QtDesktop, so setDesktop() may return null, and passing
// that back restores the default.
Desktop* current = nullptr;
QtDesktop& qtDesktop() {
    static QtDesktop instance;
    return instance;
}
}  // namespace

Desktop& desktop() { return current ? *current : qtDesktop(); }

Desktop* setDesktop(Desktop* d) {
    Desktop* before = current;
    current = d;
    return before;
}

}  // namespace forms
