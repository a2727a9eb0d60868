/*
 * Carries an error text along with its UTF-8 form, and prefixes messages with path and line.
 */
#include "report/error.h"

namespace report {

Error::Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}

QString at_line(const QString& path, int line, const QString& message) {
    return QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(message);
}

}  // namespace report
