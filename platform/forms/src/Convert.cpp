/*
 * Translates text and timestamps between Qt's types and the database layer's, carrying dates over
 * field by field with no time zone arithmetic.
 */
#include "forms/Convert.h"

namespace forms {

QString toQString(std::string_view utf8) {
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toStd(const QString& text) { return text.toUtf8().toStdString(); }

db::DateTime toDb(const QDateTime& t) {
    if (!t.isValid()) return db::DateTime{0, 0, 0, 0, 0, 0};
    QDate d = t.date();
    QTime c = t.time();
    return db::DateTime{d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()};
}

QDateTime toQt(const db::DateTime& t) {
    if (!t.valid()) return {};
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

}  // namespace forms
