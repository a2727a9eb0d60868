/*
 * Reports a failure twice, first in a message box and then as an entry appended to ErrorLog.txt in
 * the program folder. Guarded runs a handler and turns whatever it throws into such a report; the
 * exception overload of Log_Error first gets a text through Error_Description. The text builders
 * stay apart from the box and the file, and Log_Error_Entry takes the time and computer name as
 * arguments. If the reporting itself fails, a line on stderr is the last resort.
 */
#include "stock/Log_Error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFile>

#include "db/Error.h"
#include "forms/Clock.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Library.h"

namespace tb {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// One write(2) of the whole entry on an appending descriptor, so entries of
// two running programs never interleave. False with errno set on failure.
bool Append_Whole(const QByteArray& path, const QByteArray& bytes) {
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    } while (n < 0 && errno == EINTR);
    // close may overwrite errno, so the value from the write is put aside here and restored before
    // the return; Log_Error prints it.
    int writeErrno = errno;
    bool ok = n == bytes.size();
    if (n >= 0 && !ok) writeErrno = EIO;  // a short write: the disk is full
    // A close error counts only after a full write; an earlier failure keeps its own cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeErrno = errno;
    }
    errno = writeErrno;
    return ok;
}

}  // namespace

QString Log_Error_Box_Text(const QString& description, const QString& routine) {
    return QStringLiteral("The Program has encountered the following Error:") + CRLF + CRLF + description + CRLF +
           CRLF + QStringLiteral("From the Following Routine:") + CRLF + CRLF + routine + CRLF + CRLF +
           QStringLiteral("This Error has ben logged. Please Notify Technical Support");
}

QByteArray Log_Error_Entry(const QString& description, const QString& routine, const QDateTime& when,
                           const QString& computerName) {
    const QDate d = when.date();
    const QTime t = when.time();
    // Fixed separators and digits, whatever the desktop's locale.
    const QString stamp = QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", d.month(), d.day(), d.year(),
                                            t.hour(), t.minute(), t.second());
    const QString entry = QLatin1Char('|') + QString(59, QLatin1Char('*')) + QLatin1Char('|') + CRLF +
                          description + CRLF + QStringLiteral("Function Name: ") + routine + CRLF + stamp +
                          CRLF + QStringLiteral("Computer Name: ") + computerName + CRLF + CRLF + CRLF;
    return entry.toUtf8();
}

void Log_Error(const QString& description, const QString& routine) {
    // Nothing may escape from here: Guarded calls this inside its catch blocks, so an exception
    // would reach the caller it shields.
    try {
        forms::message(Log_Error_Box_Text(description, routine), Common().App_Title, forms::Buttons::Ok,
                       forms::Answer::Ok, forms::Icon::None);
        const QByteArray path = QFile::encodeName(Get_App_Path() + QStringLiteral("ErrorLog.txt"));
        const QByteArray entry = Log_Error_Entry(description, routine, forms::now(), Get_Computer_Name());
        if (!Append_Whole(path, entry)) {
            std::fprintf(stderr, "Tallybook: cannot write the error log %s: %s\n", path.constData(),
                         std::strerror(errno));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tallybook: error while reporting an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Tallybook: error while reporting an error\n");
    }
}

QString Error_Description(const std::exception& error) {
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) return QString::fromStdString(dbError->description);
    return QString::fromUtf8(error.what());
}

void Log_Error(const std::exception& error, const QString& routine) { Log_Error(Error_Description(error), routine); }

// The handler's work stops at the throw and Guarded then returns normally, so the caller cannot
// tell success from a reported failure.
void Guarded(const QString& routine, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Log_Error(e, routine);
    } catch (...) {
        Log_Error(QStringLiteral("Unknown error"), routine);
    }
}

QString Strip_Control_Chars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 32) out += c;
    }
    return out;
}

QString Get_Computer_Name() {
    std::optional<QString> name = forms::hostName();
    if (!name) return QStringLiteral("UnKnownName");
    // Control characters go first, since one at the end would shield the blanks before it: "PC"
    // followed by a blank and a line feed still becomes "PC".
    return trimBlanks(Strip_Control_Chars(*name));
}

}  // namespace tb
