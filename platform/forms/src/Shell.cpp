/*
 * Hands documents, web addresses and programs to the desktop, and asks xdg-mime whether PDF files
 * have a default program.
 */
#include "forms/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace forms {

bool QtShell::hasPdfHandler() {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                         QStringLiteral("application/pdf")});
    if (!p.waitForStarted(3000)) return false;
    if (!p.waitForFinished(3000)) {
        p.kill();
        // Waits for the killed process to end before the QProcess is destroyed; the whole query
        // can block its caller for several seconds.
        p.waitForFinished(1000);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    return !QString::fromUtf8(p.readAllStandardOutput()).trimmed().isEmpty();
}

// fromLocalFile keeps characters such as "#" in a file name from being read as URL syntax.
bool QtShell::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtShell::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool QtShell::startProgram(const QString& path) { return QProcess::startDetached(path, {}); }

}  // namespace forms
