/*
 * Reaches the desktop for documents, links, programs and the PDF check, behind a Shell that can be
 * swapped. Callers go through shell(), which gives the replacement if one is set.
 */
#include "windows/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "forms/Desktop.h"

namespace tb {

bool Desktop_Shell::has_pdf_handler() {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                         QStringLiteral("application/pdf")});
    if (!p.waitForStarted(3000)) return false;
    if (!p.waitForFinished(3000)) {
        p.kill();
        // Reaps the killed process, so the QProcess is not destroyed while it still runs.
        p.waitForFinished(1000);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    // xdg-mime prints the default handler's name; blank output means there is none.
    return !QString::fromUtf8(p.readAllStandardOutput()).trimmed().isEmpty();
}

bool Desktop_Shell::open_document(const QString& path) { return forms::shellOpen(path); }

bool Desktop_Shell::open_url(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool Desktop_Shell::start_program(const QString& path) { return QProcess::startDetached(path, {}); }

namespace {
Shell* g_current = nullptr;
}

Shell& shell() {
    static Desktop_Shell real;
    return g_current ? *g_current : real;
}

// Does not take ownership; null brings the real shell back.
Shell* set_shell(Shell* s) {
    Shell* previous = g_current;
    g_current = s;
    return previous;
}

}  // namespace tb
